#include "kiln/debug.h"

#include <cstdio>
#include <string>

#include "kiln/guarded_call.h"

namespace kiln {
namespace {
// Per thread, so a hook that logs on its own thread is not fed back to the
// hooks while another thread's lines still are.
thread_local int hook_depth = 0;

const char* Label(LogType type) {
  switch (type) {
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Warning: return "warning";
    case LogType::Log: return "log";
    case LogType::Exception: return "exception";
  }
  return "log";
}
}  // namespace

void Debug::Write(LogType type, std::string_view message, std::string_view stack) {
  std::vector<std::shared_ptr<Hook>> hooks;
  {
    std::lock_guard lock(mutex_);
    if (console_) {
      // One prepared write: the console sees the text up to a NUL, as a C
      // string would print.
      const std::string_view text = message.substr(0, message.find('\0'));
      const std::string_view label = Label(type);
      std::string line;
      line.reserve(label.size() + text.size() + 4);
      line.append("[").append(label).append("] ").append(text).append("\n");
      std::fwrite(line.data(), 1, line.size(), console_);
      std::fflush(console_);
    }
    if (hook_depth > 0) return;
    hooks.reserve(hooks_.size());
    for (auto& [id, hook] : hooks_) hooks.push_back(hook);
  }
  // A hook that throws must not fail the caller's log line, nor keep the
  // line from the other hooks.
  for (auto& hook : hooks)
    GuardedCall(hook_depth, *this, [] { return "log hook"; }, [&] { (*hook)(message, stack, type); });
}

Debug::HookId Debug::AddHook(Hook hook) {
  std::lock_guard lock(mutex_);
  HookId id = next_id_++;
  hooks_.emplace_back(id, std::make_shared<Hook>(std::move(hook)));
  return id;
}

void Debug::RemoveHook(HookId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

void Debug::set_console(std::FILE* stream) {
  std::lock_guard lock(mutex_);
  console_ = stream;
}

}  // namespace kiln
