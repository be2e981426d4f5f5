#pragma once
// One engine's main-thread watchdog: the frame reports, the breadcrumbs and
// the thread that looks at them (KilnThreadDetect is its static face).
//
// Threads: Start, Stop, the setters and the pause events are the main
// thread's; the watch loop runs on the watchdog thread and only reads the
// reports, copies the breadcrumbs and writes the engine's log (whose hooks
// hand errors to the scripts on the main thread). Shared fields are atomic;
// `thread_` and `pace_` belong to the main thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/kiln_thread_detect.h"
#include "core/kiln_thread_detect_pace.h"
#include "core/kiln_thread_detect_records.h"

namespace kiln {
class Debug;
class Engine;
}  // namespace kiln

namespace vorn {

class ThreadDetectWatchdog {
 public:
  explicit ThreadDetectWatchdog(kiln::Engine& engine);
  // Stops the thread.
  ~ThreadDetectWatchdog();
  ThreadDetectWatchdog(const ThreadDetectWatchdog&) = delete;
  ThreadDetectWatchdog& operator=(const ThreadDetectWatchdog&) = delete;

  // The engine's watchdog, made on first use.
  static ThreadDetectWatchdog& Of(kiln::Engine& engine);

  void Start();
  void Stop();
  void SetCheckInterval(int32_t interval);
  void SetFreezeTimesLimit(int32_t num) { freeze_times_limit_ = num; }
  void SetFrameCount(int32_t frame_count) { frame_count_ = frame_count; }
  void SetLastFuncName(ThreadDetectRecordFuncType type, int32_t index, std::string_view url);
  void OnApplicationPause(bool paused);
  void SetPace(std::shared_ptr<ThreadDetectPace> pace);

  bool running() const { return running_; }
  int32_t freeze_times() const { return freeze_times_; }
  const ThreadDetectRecords& records() const { return records_; }

 private:
  void Watch(std::stop_token stop, std::shared_ptr<ThreadDetectPace> pace);
  // False when stopped while the application was paused.
  bool AwaitResumed(const std::stop_token& stop);
  // Logs the stall; false when it made a freeze and the watchdog stopped.
  bool ReportStall(int32_t seen);
  void EndThread();

  kiln::Engine& engine_;
  kiln::Debug& debug_;
  std::atomic<int32_t> check_interval_{KilnThreadDetect::kDefaultCheckInterval};
  std::atomic<int32_t> freeze_times_limit_{KilnThreadDetect::kDefaultFreezeTimesLimit};
  std::atomic<int32_t> freeze_times_{0};
  std::atomic<int32_t> frame_count_{0};
  std::atomic<int32_t> last_func_frame_{0};
  // Cleared by the watch loop itself when it reports a freeze.
  std::atomic<bool> running_{false};
  // Moves on every pause and resume: the main thread was alive.
  std::atomic<uint64_t> pause_events_{0};
  ThreadDetectRecords records_;

  std::mutex pause_mutex_;  // guards paused_
  std::condition_variable_any resumed_;
  bool paused_ = false;

  std::shared_ptr<ThreadDetectPace> pace_;
  // Last: it ends before the fields it reads go.
  std::jthread thread_;
};

}  // namespace vorn
