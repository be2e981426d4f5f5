/*
 * Reports when the main thread stops advancing its frame count. Start launches a thread that waits
 * while the application is paused, sleeps one check interval through the pace, then compares the
 * frame count and the pause counter with what they were before the sleep. If neither moved,
 * ReportStall logs the breadcrumbs; enough stalls in a row log an error and end the loop. The
 * thread object itself stays joinable after that, until Start, Stop or the destructor joins it.
 */
#include "core/kiln_thread_detect_watchdog.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "core/kiln_thread_detect_pause_listener.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Set on the watchdog thread: a thread that joined itself would throw, so
// starting or stopping from there is refused before it gets that far.
thread_local bool on_watchdog_thread = false;

void RefuseOnWatchdogThread(const char* what) {
  if (on_watchdog_thread)
    throw std::logic_error(fmt::format("KilnThreadDetect.{} cannot be called on the watchdog thread", what));
}

}  // namespace

ThreadDetectWatchdog::ThreadDetectWatchdog(kiln::Engine& engine)
    : engine_(engine), debug_(engine.debug()), pace_(ThreadDetectPace::WallClock()) {}

ThreadDetectWatchdog::~ThreadDetectWatchdog() { EndThread(); }

ThreadDetectWatchdog& ThreadDetectWatchdog::Of(kiln::Engine& engine) {
  return engine.instances().GetOrCreate<ThreadDetectWatchdog>(engine);
}

void ThreadDetectWatchdog::Start() {
  RefuseOnWatchdogThread("Start");
  if (running_) return;
  ThreadDetectPauseListener::EnsureOn(engine_);
  EndThread();  // one that stopped itself after a freeze
  freeze_times_ = 0;
  running_ = true;
  // The pace is captured by value, so a later SetPace has no effect on this thread and counts from
  // the next Start.
  thread_ = std::jthread([this, pace = pace_](std::stop_token stop) { Watch(std::move(stop), pace); });
  debug_.Log("Thread Detect Start");
}

void ThreadDetectWatchdog::Stop() {
  RefuseOnWatchdogThread("Stop");
  running_ = false;
  EndThread();
  debug_.Log("Thread Detect Stop");
}

void ThreadDetectWatchdog::EndThread() {
  // Not joinable means never started or already joined, which makes a second Stop harmless.
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void ThreadDetectWatchdog::SetCheckInterval(int32_t interval) {
  // 0 would look without pause and call every frame a freeze.
  if (interval <= 0)
    throw std::invalid_argument(
        fmt::format("KilnThreadDetect.SetCheckInterval: the interval must be above 0 ms, not {}", interval));
  check_interval_ = interval;
}

void ThreadDetectWatchdog::SetLastFuncName(ThreadDetectRecordFuncType type, int32_t index, std::string_view url) {
  if (!running_) return;
  records_.Add(type, index, url);
  last_func_frame_ = engine_.time().frameCount();
}

void ThreadDetectWatchdog::OnApplicationPause(bool paused) {
  {
    // Changing the flag under the mutex keeps the wake-up from being lost between the waiting
    // thread's test of `paused_` and its sleep.
    std::lock_guard lock(pause_mutex_);
    paused_ = paused;
  }
  ++pause_events_;
  resumed_.notify_all();
}

void ThreadDetectWatchdog::SetPace(std::shared_ptr<ThreadDetectPace> pace) {
  if (!pace) throw std::invalid_argument("KilnThreadDetect: a pace is needed");
  pace_ = std::move(pace);
}

// --- the watchdog thread -------------------------------------------------------

void ThreadDetectWatchdog::Watch(std::stop_token stop, std::shared_ptr<ThreadDetectPace> pace) {
  on_watchdog_thread = true;
  while (AwaitResumed(stop)) {
    // Both values are taken before the wait. A pause and resume that fall inside one wait leave
    // `paused_` false again, but `pause_events_` has moved by 2, so no stall is counted.
    const int32_t seen = frame_count_;
    const uint64_t pause_events = pause_events_;
    if (!pace->Wait(stop, std::chrono::milliseconds(check_interval_.load()))) return;
    if (frame_count_ != seen || pause_events_ != pause_events) {
      freeze_times_ = 0;
      continue;
    }
    if (!ReportStall(seen)) return;
  }
}

bool ThreadDetectWatchdog::AwaitResumed(const std::stop_token& stop) {
  if (stop.stop_requested()) return false;
  std::unique_lock lock(pause_mutex_);
  // The wait gives the predicate's value even when a stop ended it, hence the second look at the
  // token.
  return resumed_.wait(lock, stop, [this] { return !paused_; }) && !stop.stop_requested();
}

bool ThreadDetectWatchdog::ReportStall(int32_t seen) {
  std::string report;
  for (const std::string& record : records_.Copy()) report.append(record).append("\n");
  fmt::format_to(std::back_inserter(report), "{}|{}|{}", last_func_frame_.load(), seen, frame_count_.load());
  debug_.Log(report);
  // With a limit of 3, the first and second stall in a row return true and the third stops the
  // watchdog.
  if (++freeze_times_ < freeze_times_limit_) return true;
  std::string line("freezeTimes over limit:\n");
  line.append(report);
  debug_.LogError(line);
  running_ = false;
  debug_.Log("Thread Detect Stop");
  return false;
}

}  // namespace vorn
