#include "kiln/debug.h"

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
      std::fprintf(console_, "[%s] %.*s\n", Label(type), static_cast<int>(message.size()),
                   message.data());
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
