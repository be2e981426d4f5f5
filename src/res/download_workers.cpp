/*
 * Chain::Post queues a task and submits a Drain job when none is under way; Drain then runs that
 * chain's tasks one by one on a pool thread. Submit queues jobs and starts threads, and Run takes
 * jobs until its thread has to end. Ended threads stay in threads_ until the next thread start or
 * the destructor joins them. A chain's mutex and the pool's are never held together.
 */
#include "res/download_workers.h"

#include <algorithm>

namespace vorn {

DownloadWorkers::~DownloadWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  // Joined without the lock, because Run needs mutex_ to finish the queue and end.
  for (auto& worker : threads_) worker->thread.join();
}

void DownloadWorkers::Chain::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (running_) return;
    running_ = true;
  }
  // The captured pointer keeps the chain alive until it is drained, even when its owner has let go
  // of it.
  workers_.Submit([self = shared_from_this()] { self->Drain(); });
}

void DownloadWorkers::Chain::Drain() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) {
        // Cleared under the lock that saw the queue empty: a concurrent Post is either picked up
        // by this loop or submits a new Drain, so no task is stranded.
        running_ = false;
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void DownloadWorkers::SetThreadCounts(int minThreads, int maxThreads) {
  {
    std::lock_guard lock(mutex_);
    min_threads_ = std::clamp(minThreads, 1, kMostThreads);
    max_threads_ = std::clamp(maxThreads, min_threads_, kMostThreads);
    // No thread runs before the first task; from it on at least one always does.
    if (live_ > 0)
      while (live_ < min_threads_) StartThreadLocked();
  }
  // Idle threads above a lowered maximum end.
  work_ready_.notify_all();
}

int DownloadWorkers::minThreads() const {
  std::lock_guard lock(mutex_);
  return min_threads_;
}

int DownloadWorkers::maxThreads() const {
  std::lock_guard lock(mutex_);
  return max_threads_;
}

int DownloadWorkers::threadCount() const {
  std::lock_guard lock(mutex_);
  return live_;
}

bool DownloadWorkers::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && busy_ == 0; });
}

void DownloadWorkers::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // The first task starts the minimum, which runs from then on.
    while (live_ < min_threads_) StartThreadLocked();
    // Threads not running a job, including those just started. With one live thread that is busy
    // and one job queued, 0 < 1 starts a second.
    const int waiting = live_ - busy_;
    if (waiting < static_cast<int>(jobs_.size()) && live_ < max_threads_) StartThreadLocked();
  }
  work_ready_.notify_one();
}

void DownloadWorkers::StartThreadLocked() {
  JoinEndedLocked();
  // On the heap, so the reference Run holds survives threads_ growing or erasing.
  auto worker = std::make_unique<Worker>();
  Worker& self = *worker;
  threads_.push_back(std::move(worker));
  ++live_;
  self.thread = std::thread([this, &self] { Run(self); });
}

void DownloadWorkers::JoinEndedLocked() {
  std::erase_if(threads_, [](const std::unique_ptr<Worker>& worker) {
    if (!worker->ended) return false;
    // Joining under mutex_ cannot deadlock: ended is set under the lock in Run's last step, and
    // the thread does not take it again.
    worker->thread.join();
    return true;
  });
}

void DownloadWorkers::Run(Worker& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty() || live_ > max_threads_; });
    // Queued work is finished even when stopping: it closes and removes files.
    if (jobs_.empty()) {
      // Counted down before the lock is released, so the next thread checks the new number: with 4
      // live and a maximum of 2, two end and two stay.
      --live_;
      self.ended = true;
      return;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    lock.unlock();
    job();
    lock.lock();
    --busy_;
    if (jobs_.empty() && busy_ == 0) idle_.notify_all();
  }
}

}  // namespace vorn
