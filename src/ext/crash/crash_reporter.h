#pragma once
// The crash reporter as far as the client calls it: an asynchronous
// dependency check with a named status, the default application instance,
// custom keys, a user id, log lines and non-fatal exceptions. One per
// engine (Of). The check completes on a worker thread by default, as the
// real library may; tests choose the status and the thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kiln {
class Engine;
}

namespace ext::crash {

enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdaterequired = 6,
  UnavailableOther = 7,
};

std::string_view StatusName(DependencyStatus status);

class CrashReporter {
 public:
  using CheckDone = std::function<void(DependencyStatus)>;

  static CrashReporter& Of(kiln::Engine& engine);

  CrashReporter() = default;
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;
  // Joins a check still running.
  ~CrashReporter();

  // Calls `done` once with the configured status: at once, on the caller's
  // thread, as a reporter whose dependencies were checked on an earlier
  // launch does, or on a worker thread after set_complete_on_worker(true).
  // Callers must take either; a thread made at every start-up would slow it.
  void CheckAndFixDependenciesAsync(CheckDone done);
  void InitDefaultApp();
  void SetCustomKey(std::string key, std::string value);
  void SetUserId(std::string id);
  void Log(std::string line);
  void RecordException(std::string text);

  // --- test controls and records (any thread) --------------------------------
  void set_status(DependencyStatus status);
  void set_complete_on_worker(bool on);
  bool default_app_inited() const;
  std::map<std::string, std::string> custom_keys() const;
  std::string user_id() const;
  std::vector<std::string> logs() const;
  std::vector<std::string> exceptions() const;
  // Waits for a check running on a worker (tests).
  void JoinCheck();

 private:
  mutable std::mutex mutex_;  // guards everything below
  DependencyStatus status_ = DependencyStatus::Available;
  bool complete_on_worker_ = false;
  bool default_app_inited_ = false;
  std::map<std::string, std::string> custom_keys_;
  std::string user_id_;
  std::vector<std::string> logs_;
  std::vector<std::string> exceptions_;
  std::vector<std::thread> workers_;
};

}  // namespace ext::crash
