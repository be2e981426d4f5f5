#pragma once
// The threads that write downloaded files, so the main thread never waits
// for the disk. Work for one download goes through its own Chain and runs
// one task after another, in the order posted; chains of different
// downloads run side by side on up to the maximum number of threads.
//
// Tasks never call back into the engine or scripts: they leave their
// results where the main thread polls for them.
// Thread-safe: Post and the setters may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

class DownloadWorkers {
 public:
  static constexpr int kDefaultMinThreads = 1;
  static constexpr int kDefaultMaxThreads = 4;
  static constexpr int kMostThreads = 64;

  DownloadWorkers() = default;
  DownloadWorkers(const DownloadWorkers&) = delete;
  DownloadWorkers& operator=(const DownloadWorkers&) = delete;
  // Runs every task already posted, then joins the threads.
  ~DownloadWorkers();

  // One download's serial line of tasks.
  class Chain : public std::enable_shared_from_this<Chain> {
   public:
    explicit Chain(DownloadWorkers& workers) : workers_(workers) {}
    void Post(std::function<void()> task);

   private:
    void Drain();

    DownloadWorkers& workers_;
    std::mutex mutex_;  // guards tasks_ and running_
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;  // a worker is draining this chain
  };
  // The chain keeps a reference to these workers: it must not outlive them.
  std::shared_ptr<Chain> MakeChain() { return std::make_shared<Chain>(*this); }

  // Values are clamped to 1..kMostThreads, and the maximum to at least the
  // minimum. No thread starts before the first task: most starts never
  // download, and a thread made then would only slow them. From the first
  // task on the minimum runs (a raised one at once); more threads start
  // while every thread is busy, up to the maximum. Threads above a lowered
  // maximum end once no work is queued.
  void SetThreadCounts(int minThreads, int maxThreads);
  int minThreads() const;
  int maxThreads() const;
  // Threads that have not ended.
  int threadCount() const;

  // Blocks until no task is queued or running (true) or `limit` passed.
  bool WaitIdle(std::chrono::milliseconds limit);

 private:
  struct Worker {
    std::thread thread;
    bool ended = false;  // Run has returned or is about to; join is quick
  };

  void Submit(std::function<void()> job);
  void StartThreadLocked();
  void JoinEndedLocked();
  void Run(Worker& self);

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::unique_ptr<Worker>> threads_;
  int live_ = 0;  // threads not ended
  int min_threads_ = kDefaultMinThreads;
  int max_threads_ = kDefaultMaxThreads;
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace vorn
