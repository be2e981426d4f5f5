#pragma once
// A signal that wakes one waiter and then resets itself; a Set() with no
// waiter is kept until the next Wait().

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vorn {

class AutoResetEvent {
 public:
  void Set() {
    {
      std::lock_guard lock(mutex_);
      // Already signalled: the waiter has a wake-up coming, spare the syscall.
      if (signalled_) return;
      signalled_ = true;
    }
    cv_.notify_one();
  }
  // True when signalled, false on time-out.
  bool Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool got = cv_.wait_for(lock, timeout, [this] { return signalled_; });
    signalled_ = false;
    return got;
  }

 private:
  std::mutex mutex_;  // guards signalled_
  std::condition_variable cv_;
  bool signalled_ = false;
};

}  // namespace vorn
