#pragma once
// The bridge's pool thread: runs work items off the main thread, one after
// another, in the order posted. Destruction runs what is still queued, then
// joins, so no posted call is lost.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vorn {

class NativeCallWorker {
 public:
  NativeCallWorker() = default;
  NativeCallWorker(const NativeCallWorker&) = delete;
  NativeCallWorker& operator=(const NativeCallWorker&) = delete;
  ~NativeCallWorker();

  // Any thread; returns at once. The thread starts with the first item.
  void Post(std::function<void()> work);
  // Blocks until everything posted so far has run (tests, shutdown).
  void Drain();

 private:
  void Loop(std::stop_token stop);

  std::mutex mutex_;  // guards queue_, busy_, thread_ start
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  std::jthread thread_;  // last: joined before the queue goes
};

}  // namespace vorn
