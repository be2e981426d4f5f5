// Scripts size the download workers and move file writes onto them
// through ResCache; the queue's workers must follow what they set, and
// what waits for a busy worker stays bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "download_fixture.h"
#include "kiln/digest.h"
#include "kiln/web/web_request_service.h"
#include "kiln/web_frames.h"
#include "lbind/lbind.h"
#include "res/download_workers.h"
#include "res/wrap_res_cache.h"
#include "start_workers.h"

namespace vorn_test {
namespace {

using vorn::DownloadStatus;
using vorn::DownloadWorkers;

class DownloadPoolSettings : public DownloadFixture {
 protected:
  DownloadPoolSettings() { vorn::RegisterResCache(lua); }
  bool Run(const std::string& code) { return static_cast<bool>(lua.DoString(code, "=test")); }
  // Threads end on their own once idle; give them a bounded while.
  bool ThreadCountBecomes(int want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (queue->workers().threadCount() != want) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  lbind::State lua;
};

TEST_F(DownloadPoolSettings, TheWorkersTakeTheBoundsScriptsSet) {
  DownloadWorkers& workers = queue->workers();
  EXPECT_EQ(workers.minThreads(), DownloadWorkers::kDefaultMinThreads);
  EXPECT_EQ(workers.maxThreads(), DownloadWorkers::kDefaultMaxThreads);
  ASSERT_TRUE(Run(R"(
    local least = ResCache.GetThreadPoolMinNum()
    local most = ResCache.GetThreadPoolMaxNum()
    assert(least == 1 and most == 4, "the bounds read are the workers' own: " .. least .. ", " .. most)
    assert(ResCache.SetThreadPoolMaxNum(6, 8))
    assert(ResCache.SetThreadPoolMinNum(3, 2))
  )"));
  EXPECT_EQ(workers.minThreads(), 3);
  EXPECT_EQ(workers.maxThreads(), 6);
  EXPECT_EQ(workers.threadCount(), 0) << "no thread before the first task";
  RunOneTask(workers);
  EXPECT_EQ(workers.threadCount(), 3) << "the minimum runs from the first task on";

  // Refused bounds leave the pool as it was.
  for (const char* call : {"ResCache.SetThreadPoolMinNum(7, 2)", "ResCache.SetThreadPoolMinNum(0, 2)",
                           "ResCache.SetThreadPoolMinNum(-3, 2)", "ResCache.SetThreadPoolMaxNum(2, 8)",
                           "ResCache.SetThreadPoolMaxNum(40000, 8)", "ResCache.SetThreadPoolMaxNum(6, 0)"}) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(Run(std::string("assert(not ") + call + ")"));
    EXPECT_EQ(workers.minThreads(), 3);
    EXPECT_EQ(workers.maxThreads(), 6);
  }

  // Past the pool's own ceiling: scripts read back their number, the pool stops at its most.
  ASSERT_TRUE(Run(R"(
    assert(ResCache.SetThreadPoolMaxNum(500, 8))
    assert(ResCache.GetThreadPoolMaxNum() == 500)
  )"));
  EXPECT_EQ(workers.maxThreads(), DownloadWorkers::kMostThreads);

  // Lowered bounds: the threads above the new maximum end.
  ASSERT_TRUE(Run(R"(
    assert(ResCache.SetThreadPoolMinNum(1, 1))
    assert(ResCache.SetThreadPoolMaxNum(2, 1))
  )"));
  EXPECT_EQ(workers.maxThreads(), 2);
  EXPECT_TRUE(ThreadCountBecomes(2)) << workers.threadCount();
}

// A queue made later (the next engine start) starts from what scripts set.
TEST_F(DownloadPoolSettings, ALaterQueueStartsFromTheSettings) {
  ASSERT_TRUE(Run(R"(
    assert(ResCache.SetThreadPoolMaxNum(5, 8))
    assert(ResCache.SetThreadPoolMinNum(2, 2))
  )"));
  vorn::ResDownloadQueue later(engine);
  EXPECT_EQ(later.workers().minThreads(), 2);
  EXPECT_EQ(later.workers().maxThreads(), 5);
  RunOneTask(later.workers());
  EXPECT_EQ(later.workers().threadCount(), 2);
}

// The switch decides where files are written; each path names its digest
// failure by its own number, and both write the file right.
TEST_F(DownloadPoolSettings, TheThreadDownloadSwitchMovesFileWritesOntoTheWorkers) {
  const std::string body(3 << 20, 'q');
  server.Serve("/f.bin", body);
  struct Row {
    const char* set;
    const char* mismatch;
  };
  const Row rows[] = {{"true", "Error: md5 verification failed 3. url: "},
                      {"false", "Error: md5 verification failed 1. url: "}};
  int run = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.set);
    ASSERT_TRUE(Run(std::string("ResCache.SetUseThreadDownload(") + row.set + ")"));
    warnings.clear();
    auto wrong = Download(Request("/f.bin", kiln::Md5Hex(std::string("other")), "w" + std::to_string(run) + ".bin"));
    ASSERT_TRUE(WaitEnd(wrong));
    EXPECT_EQ(wrong->status, DownloadStatus::Failed);
    EXPECT_TRUE(warnings.Contains(row.mismatch)) << testing::PrintToString(warnings.Messages());
    const std::string name = "r" + std::to_string(run++) + ".bin";
    auto right = Download(Request("/f.bin", kiln::Md5Hex(body), name));
    ASSERT_TRUE(WaitEnd(right));
    EXPECT_EQ(right->status, DownloadStatus::Success);
    EXPECT_TRUE(TempDir::Read(Data(name)) == body);
    EXPECT_TRUE(TempFiles().empty());
  }
}

// Holds a worker thread until opened (or a time limit passes).
class Gate {
 public:
  ~Gate() { Open(); }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// A disk slower than the network must not let received fragments pile up
// in memory: past a bound the transfer keeps them, and waits.
TEST_F(DownloadPoolSettings, WritesWaitingForABusyWorkerStayBounded) {
  const std::string body(24 << 20, 'b');
  server.Serve("/big.bin", body);
  queue->SetUseThreadDownload(true);
  queue->workers().SetThreadCounts(1, 1);
  Gate gate;
  auto busy = queue->workers().MakeChain();
  busy->Post([&gate] { gate.Wait(); });

  queue->Add(Request("/big.bin", kiln::Md5Hex(body), "big.bin"));
  auto downloader = queue->LastDownloadLoader();
  ASSERT_NE(downloader, nullptr);
  auto heard = std::make_shared<Heard>();
  queue->AddCallback([heard](DownloadStatus status, auto) {
    ++heard->calls;
    heard->status = status;
  });
  queue->Start();
  uint64_t most = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < until) {
    kiln::WebRequestService::Of(engine).WaitForActivity(std::chrono::milliseconds(10));
    engine.step(web_test::kFrame);
    most = std::max(most, downloader->QueuedWriteBytes());
  }
  EXPECT_GT(most, 0u) << "the writes did wait for the worker";
  // The bound, plus the one frame's hand-over that crossed it.
  EXPECT_LE(most, vorn::ResDownloader::kMaxQueuedWriteBytes + (uint64_t{8} << 20));
  EXPECT_EQ(heard->calls, 0);

  gate.Open();
  ASSERT_TRUE(WaitEnd(heard));
  EXPECT_EQ(heard->status, DownloadStatus::Success);
  EXPECT_TRUE(TempDir::Read(Data("big.bin")) == body);
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace vorn_test
