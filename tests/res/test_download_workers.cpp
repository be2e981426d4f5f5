/*
 * Checks the pool that runs download tasks: tasks of one chain stay in order, the thread bounds
 * are clamped, and a living pool follows changed bounds. Threads start with the first task, so the
 * tests run one before they count threads. Results come back through captured counters and
 * vectors, which are read once WaitIdle or the pool's destructor has seen the tasks finish.
 */
#include "res/download_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "start_workers.h"

namespace vorn_test {
namespace {

using namespace std::chrono_literals;
using vorn::DownloadWorkers;

// The writes of one download must land in the order they arrived, even
// with many threads free to take them.
TEST(DownloadWorkers, EachChainRunsItsTasksOneAfterAnotherInOrder) {
  DownloadWorkers workers;
  workers.SetThreadCounts(4, 8);
  constexpr int kChains = 6;
  constexpr int kTasks = 500;
  std::vector<std::shared_ptr<DownloadWorkers::Chain>> chains;
  std::vector<std::vector<int>> seen(kChains);
  std::vector<std::atomic<int>> running(kChains);
  std::atomic<bool> overlapped{false};
  for (int c = 0; c < kChains; ++c) chains.push_back(workers.MakeChain());
  // The outer loop walks the tasks, so posts to the six chains interleave and 3000 tasks compete
  // for at most 8 threads.
  for (int i = 0; i < kTasks; ++i)
    for (int c = 0; c < kChains; ++c)
      chains[c]->Post([&, c, i] {
        // fetch_add returns the count before the addition; anything but 0 means another task of
        // this chain was still inside.
        if (running[c].fetch_add(1) != 0) overlapped = true;
        seen[c].push_back(i);  // unguarded on purpose: the chain serialises it
        running[c].fetch_sub(1);
      });
  ASSERT_TRUE(workers.WaitIdle(10s));
  EXPECT_FALSE(overlapped);
  for (int c = 0; c < kChains; ++c) {
    ASSERT_EQ(seen[c].size(), static_cast<size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(seen[c][i], i);
  }
  EXPECT_LE(workers.threadCount(), 8);
}

TEST(DownloadWorkers, ThreadCountsAreClampedAndTheDestructorFinishesQueuedWork) {
  struct Case {
    int min, max, wantMin, wantMax;
  };
  // The minimum wins over a smaller maximum: {4, 2} ends as 4 and 4, while {-5, 3} has only its
  // minimum raised to 1.
  for (const Case& c : std::vector<Case>{{0, 0, 1, 1},
                                         {-5, 3, 1, 3},
                                         {4, 2, 4, 4},
                                         {1000, 2000, DownloadWorkers::kMostThreads, DownloadWorkers::kMostThreads}}) {
    DownloadWorkers workers;
    workers.SetThreadCounts(c.min, c.max);
    EXPECT_EQ(workers.minThreads(), c.wantMin);
    EXPECT_EQ(workers.maxThreads(), c.wantMax);
    EXPECT_EQ(workers.threadCount(), 0) << "no thread before the first task";
    RunOneTask(workers);
    EXPECT_EQ(workers.threadCount(), c.wantMin) << "the minimum runs from the first task on";
  }
  // Declared outside the block because the tasks refer to it until the pool is destroyed; no
  // WaitIdle is called, so reaching 100 depends on the destructor alone.
  std::atomic<int> ran{0};
  {
    DownloadWorkers workers;
    auto chain = workers.MakeChain();
    for (int i = 0; i < 100; ++i) chain->Post([&] { ran.fetch_add(1); });
  }
  EXPECT_EQ(ran.load(), 100);
}

// Scripts may shrink the pool: threads above the new maximum end once
// idle, work goes on with the rest, and a later rise starts threads again.
TEST(DownloadWorkers, ALoweredMaximumEndsTheThreadsAboveIt) {
  DownloadWorkers workers;
  workers.SetThreadCounts(6, 8);
  RunOneTask(workers);
  ASSERT_EQ(workers.threadCount(), 6);
  workers.SetThreadCounts(1, 2);
  // Surplus threads end some time after the call, so the count is polled for up to 5 seconds.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (workers.threadCount() > 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(workers.threadCount(), 2);

  std::atomic<int> ran{0};
  std::vector<std::shared_ptr<DownloadWorkers::Chain>> chains;
  for (int c = 0; c < 3; ++c) chains.push_back(workers.MakeChain());
  for (int i = 0; i < 50; ++i)
    for (auto& chain : chains) chain->Post([&] { ran.fetch_add(1); });
  ASSERT_TRUE(workers.WaitIdle(10s));
  EXPECT_EQ(ran.load(), 150);
  EXPECT_LE(workers.threadCount(), 2);

  workers.SetThreadCounts(3, 4);
  EXPECT_EQ(workers.threadCount(), 3) << "a raised minimum starts at once once work has begun";
}

}  // namespace
}  // namespace vorn_test
