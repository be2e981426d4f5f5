#pragma once
// The engine's log channels. Callable from any thread; hooks run on the
// thread that logged. A hook that logs does not re-enter the hooks.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
 public:
  using Hook = std::function<void(std::string_view message, std::string_view stack, LogType type)>;
  using HookId = uint64_t;

  void Log(std::string_view message) { Write(LogType::Log, message); }
  void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
  void LogError(std::string_view message) { Write(LogType::Error, message); }
  void LogException(std::string_view message) { Write(LogType::Exception, message); }
  void Write(LogType type, std::string_view message, std::string_view stack = {});

  HookId AddHook(Hook hook);
  void RemoveHook(HookId id);

  // Echo every line to a stream (the host program's terminal); off by default.
  void set_console(std::FILE* stream);

 private:
  std::mutex mutex_;  // guards hooks_, next_id_, console_
  std::vector<std::pair<HookId, std::shared_ptr<Hook>>> hooks_;
  HookId next_id_ = 1;
  std::FILE* console_ = nullptr;
};

}  // namespace kiln
