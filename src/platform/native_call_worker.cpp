/*
 * Runs posted functions one at a time on a single thread: Post queues and wakes, Loop runs the
 * front item with the lock released, and Drain waits for an empty queue with nothing running.
 */
#include "platform/native_call_worker.h"

namespace vorn {

NativeCallWorker::~NativeCallWorker() {
  Drain();
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void NativeCallWorker::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
  if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
  wake_.notify_one();
}

void NativeCallWorker::Drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void NativeCallWorker::Loop(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, stop, [this] { return !queue_.empty(); });
    if (queue_.empty()) return;  // stop requested and nothing left
    auto work = std::move(queue_.front());
    queue_.pop_front();
    // Covers the time when the queue may already be empty while an item still runs; without it
    // Drain would return too early. For the same reason an item must not call Drain itself.
    busy_ = true;
    lock.unlock();
    work();  // items catch their own failures
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace vorn
