#include "res/download_workers.h"

#include <algorithm>

namespace vorn {

DownloadWorkers::~DownloadWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void DownloadWorkers::Chain::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (running_) return;
    running_ = true;
  }
  workers_.Submit([self = shared_from_this()] { self->Drain(); });
}

void DownloadWorkers::Chain::Drain() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) {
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
  std::lock_guard lock(mutex_);
  min_threads_ = std::clamp(minThreads, 1, kMostThreads);
  max_threads_ = std::clamp(maxThreads, min_threads_, kMostThreads);
  while (static_cast<int>(threads_.size()) < min_threads_) StartThreadLocked();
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
  return static_cast<int>(threads_.size());
}

bool DownloadWorkers::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && busy_ == 0; });
}

void DownloadWorkers::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    const int threads = static_cast<int>(threads_.size());
    const int waiting = threads - busy_;
    if (threads < min_threads_ || (waiting < static_cast<int>(jobs_.size()) && threads < max_threads_))
      StartThreadLocked();
  }
  work_ready_.notify_one();
}

void DownloadWorkers::StartThreadLocked() { threads_.emplace_back([this] { Run(); }); }

void DownloadWorkers::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Queued work is finished even when stopping: it closes and removes files.
    if (jobs_.empty()) return;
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
