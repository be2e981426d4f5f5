#pragma once
// VornLog's per-engine state (internal to core/): the callback lists, the
// engine hook and the log file. Lives in the engine's instances.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/vorn_log.h"
#include "core/vorn_log_file.h"
#include "kiln/debug.h"

namespace kiln {
class Engine;
}

namespace vorn {

class VornLogState {
 public:
  explicit VornLogState(kiln::Engine& engine);
  ~VornLogState();
  VornLogState(const VornLogState&) = delete;
  VornLogState& operator=(const VornLogState&) = delete;

  // The current engine's state, made on first use; null without an engine.
  static VornLogState* Current();

  VornLog::Id AddCallback(VornLog::LogCallback callback);
  void RemoveCallback(VornLog::Id id);
  VornLog::Id AddErrorReceiver(VornLog::ErrorReceiver receiver);
  void RemoveErrorReceiver(VornLog::Id id);
  void RaiseError(std::string_view error);

  bool is_log_file() const { return is_log_file_.load(); }
  void SetLogFile(bool on);
  std::string log_full_path() const;

  void SetReporter(VornLog::ErrorReporter reporter);
  void SetClock(VornLog::Clock clock);
  std::chrono::system_clock::time_point Now() const;

 private:
  template <class F>
  using List = std::vector<std::pair<VornLog::Id, std::shared_ptr<F>>>;
  struct Shared;  // what the engine hook may still reach after we are gone

  void InstallHookOnce();
  static void OnEngineLog(Shared& shared, std::string_view message, std::string_view stack,
                          kiln::LogType type);
  static void WriteToFile(Shared& shared, std::string_view message, std::string_view stack,
                          VornLogLevel level);

  kiln::Engine& engine_;
  std::shared_ptr<Shared> shared_;
  std::atomic<bool> is_log_file_{false};
  std::mutex mutex_;  // guards the members below
  std::optional<kiln::Debug::HookId> hook_;
  std::optional<VornLog::Id> file_callback_;
};

}  // namespace vorn
