#pragma once
// A signal that wakes one waiter and then resets itself; a Set() with no
// waiter is kept until the next Wait().

#include <atomic>
#include <chrono>
#include <semaphore>

namespace vorn {

class AutoResetEvent {
 public:
  void Set() {
    // Releasing a binary semaphore that is already up is undefined: only the
    // caller that raises the flag releases it.
    if (!pending_.exchange(true)) signal_.release();
  }
  // True when signalled, false on time-out.
  bool Wait(std::chrono::milliseconds timeout) {
    if (!signal_.try_acquire_for(timeout)) return false;
    // A Set() between the acquire and this store is not lost: the waiter
    // looks at what it guards after returning.
    pending_.store(false);
    return true;
  }

 private:
  std::binary_semaphore signal_{0};
  std::atomic<bool> pending_{false};  // signal_ is up, or about to be
};

}  // namespace vorn
