/*
 * Keeps in memory what the client reports, and answers the dependency check with a configured
 * status. One mutex guards the shared state; callbacks and thread joins run outside it. Checks on
 * a worker leave their thread in a list that JoinCheck empties, also on destruction.
 */
#include "ext/crash/crash_reporter.h"

#include <array>

#include "kiln/engine.h"

namespace ext::crash {

std::string_view StatusName(DependencyStatus status) {
  // The order must match the enum's values, which serve as indexes.
  static constexpr std::array<std::string_view, 8> kNames = {
      "Available",          "UnavailableDisabled",       "UnavailableInvalid", "UnavailableMissing",
      "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired", "UnavailableOther"};
  auto index = static_cast<size_t>(status);
  // An unknown value such as 8 gets the last name; a negative one turns into a huge index and ends
  // there too.
  return index < kNames.size() ? kNames[index] : "UnavailableOther";
}

CrashReporter& CrashReporter::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<CrashReporter>(); }

CrashReporter::~CrashReporter() { JoinCheck(); }

void CrashReporter::CheckAndFixDependenciesAsync(CheckDone done) {
  DependencyStatus status;
  bool on_worker;
  {
    // Copies the settings and unlocks before done runs, because a callback may call SetCustomKey
    // or Log, which take this same non-recursive mutex.
    std::lock_guard lock(mutex_);
    status = status_;
    on_worker = complete_on_worker_;
  }
  if (!on_worker) {
    if (done) done(status);
    return;
  }
  // The thread captures the status by value and does not touch the reporter itself.
  std::thread worker([done = std::move(done), status] {
    if (done) done(status);
  });
  std::lock_guard lock(mutex_);
  workers_.push_back(std::move(worker));
}

void CrashReporter::JoinCheck() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // The threads are taken out under the lock but joined without it; otherwise a callback waiting
    // for the mutex would never finish, and neither would the join.
    workers.swap(workers_);
  }
  for (auto& worker : workers)
    if (worker.joinable()) worker.join();
}

void CrashReporter::InitDefaultApp() {
  std::lock_guard lock(mutex_);
  default_app_inited_ = true;
}

void CrashReporter::SetCustomKey(std::string key, std::string value) {
  std::lock_guard lock(mutex_);
  // Setting a key again replaces its earlier value.
  custom_keys_[std::move(key)] = std::move(value);
}

void CrashReporter::SetUserId(std::string id) {
  std::lock_guard lock(mutex_);
  user_id_ = std::move(id);
}

void CrashReporter::Log(std::string line) {
  std::lock_guard lock(mutex_);
  logs_.push_back(std::move(line));
}

void CrashReporter::RecordException(std::string text) {
  std::lock_guard lock(mutex_);
  exceptions_.push_back(std::move(text));
}

void CrashReporter::set_status(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void CrashReporter::set_complete_on_worker(bool on) {
  std::lock_guard lock(mutex_);
  complete_on_worker_ = on;
}

bool CrashReporter::default_app_inited() const {
  std::lock_guard lock(mutex_);
  return default_app_inited_;
}

std::map<std::string, std::string> CrashReporter::custom_keys() const {
  std::lock_guard lock(mutex_);
  return custom_keys_;
}

std::string CrashReporter::user_id() const {
  std::lock_guard lock(mutex_);
  return user_id_;
}

std::vector<std::string> CrashReporter::logs() const {
  std::lock_guard lock(mutex_);
  return logs_;
}

std::vector<std::string> CrashReporter::exceptions() const {
  std::lock_guard lock(mutex_);
  return exceptions_;
}

}  // namespace ext::crash
