#include "core/kiln_thread_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/kiln_thread_detect_pace.h"
#include "core/kiln_thread_detect_pause_listener.h"
#include "core/vorn_reporter.h"
#include "kiln/engine.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;
using vorn::KilnThreadDetect;
using vorn::ThreadDetectRecordFuncType;
using Lines = std::vector<std::string>;

constexpr auto kLimit = 5s;  // every wait on the watchdog thread ends by then

// Looks happen when the test says: each wait of the watch loop lasts until
// Tick, so the stalls a test makes are exact.
class HandPace final : public vorn::ThreadDetectPace {
 public:
  bool Wait(std::stop_token stop, std::chrono::milliseconds interval) override {
    std::unique_lock lock(mutex_);
    const uint64_t ticks = ticks_;
    ++waits_;
    max_inside_ = std::max(max_inside_, ++inside_);
    interval_ = interval;
    changed_.notify_all();
    const bool ticked = changed_.wait(lock, stop, [&] { return ticks_ != ticks; });
    --inside_;
    changed_.notify_all();
    return ticked;
  }

  // Until the watch loop has entered its `n`th wait and sits in it.
  bool AwaitWait(uint64_t n, std::chrono::milliseconds limit = kLimit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return waits_ >= n && inside_ > 0; });
  }
  // Until no watch loop sits in a wait.
  bool AwaitNoneInside() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] { return inside_ == 0; });
  }
  // Ends the waits in progress: each loop in one makes its look.
  void Tick() {
    std::lock_guard lock(mutex_);
    ++ticks_;
    changed_.notify_all();
  }

  uint64_t waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }
  int max_inside() {
    std::lock_guard lock(mutex_);
    return max_inside_;
  }
  std::chrono::milliseconds interval() {
    std::lock_guard lock(mutex_);
    return interval_;
  }

 private:
  std::mutex mutex_;  // guards everything below
  std::condition_variable_any changed_;
  uint64_t ticks_ = 0;
  uint64_t waits_ = 0;
  int inside_ = 0;
  int max_inside_ = 0;
  std::chrono::milliseconds interval_{0};
};

// The engine's log lines, from whichever thread wrote them.
class EngineLines {
 public:
  explicit EngineLines(kiln::Engine& engine) : log_(engine) {}

  // Information lines other than the start and stop lines: the reports.
  Lines Reports() {
    Lines out;
    for (const auto& line : log_.Lines())
      if (line.type != kiln::LogType::Error && line.message != "Thread Detect Start" &&
          line.message != "Thread Detect Stop")
        out.push_back(line.message);
    return out;
  }
  Lines Errors() {
    Lines out;
    for (const auto& line : log_.Lines())
      if (line.type == kiln::LogType::Error) out.push_back(line.message);
    return out;
  }
  size_t Count(const std::string& line) { return CountIn(log_.Lines(), line); }
  bool AwaitCount(const std::string& line, size_t n) {
    return log_.WaitUntil([&](const std::vector<vorn_test::LogLine>& lines) { return CountIn(lines, line) >= n; },
                          kLimit);
  }

 private:
  static size_t CountIn(const std::vector<vorn_test::LogLine>& lines, const std::string& text) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const vorn_test::LogLine& l) {
      return l.type != kiln::LogType::Error && l.message == text;
    }));
  }

  vorn_test::LogCapture log_;
};

class KilnThreadDetectTest : public ::testing::Test {
 protected:
  KilnThreadDetectTest() {
    engine.MakeCurrent();
    KilnThreadDetect::SetPace(pace);
  }

  // Starts and waits for the loop's first wait.
  void StartWatching() {
    const uint64_t next = pace->waits() + 1;
    KilnThreadDetect::Start();
    ASSERT_TRUE(pace->AwaitWait(next));
  }
  // One look, after which the loop waits again.
  void Look() {
    const uint64_t next = pace->waits() + 1;
    pace->Tick();
    ASSERT_TRUE(pace->AwaitWait(next));
  }
  // The look that reports a freeze: the loop ends.
  void FreezingLook() {
    const size_t stops = lines.Count("Thread Detect Stop");
    pace->Tick();
    ASSERT_TRUE(lines.AwaitCount("Thread Detect Stop", stops + 1));
    ASSERT_TRUE(pace->AwaitNoneInside());
  }
  void ReportFrame() { KilnThreadDetect::SetFrameCount(++frame); }

  kiln::Engine engine;
  EngineLines lines{engine};
  std::shared_ptr<HandPace> pace = std::make_shared<HandPace>();
  int32_t frame = 0;
};

TEST_F(KilnThreadDetectTest, AMainThreadThatReportsEveryFrameIsNeverReported) {
  StartWatching();
  for (int i = 0; i < 8; ++i) {
    ReportFrame();
    Look();
  }
  EXPECT_TRUE(lines.Reports().empty());
  EXPECT_TRUE(lines.Errors().empty());
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 0);
  EXPECT_EQ(lines.Count("Thread Detect Start"), 1u);
  EXPECT_EQ(pace->interval(), std::chrono::milliseconds(KilnThreadDetect::kDefaultCheckInterval));
}

TEST_F(KilnThreadDetectTest, StalledLooksInARowReportUntilTheLimitMakesAFreeze) {
  ReportFrame();
  StartWatching();
  // Two and a half stalled intervals: two reports, no error.
  Look();
  Look();
  EXPECT_EQ(lines.Reports().size(), 2u);
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 2);
  EXPECT_TRUE(lines.Errors().empty());

  // Progress breaks the row.
  ReportFrame();
  Look();
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 0);

  for (int i = 1; i < KilnThreadDetect::kDefaultFreezeTimesLimit; ++i) Look();
  EXPECT_TRUE(lines.Errors().empty());
  FreezingLook();
  EXPECT_EQ(lines.Reports().size(), 2u + KilnThreadDetect::kDefaultFreezeTimesLimit);
  ASSERT_EQ(lines.Errors().size(), 1u);
  EXPECT_EQ(lines.Errors()[0], "freezeTimes over limit:\n" + lines.Reports().back());
  EXPECT_FALSE(KilnThreadDetect::IsRunning());
  // A stopped watchdog keeps no breadcrumbs.
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::LoadFromFile, 1, "late");
  EXPECT_TRUE(KilnThreadDetect::RecordList().empty());
}

TEST_F(KilnThreadDetectTest, TheReportListsTheBreadcrumbsThenTheFrames) {
  StartWatching();
  engine.step(0.02);
  engine.step(0.02);
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetBundleLoaderLoad, 1, "ui/main.bytes");
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::LoadFromFile, 2);
  KilnThreadDetect::SetFrameCount(40);
  Look();  // progress: the next look compares with 40
  Look();
  EXPECT_EQ(lines.Reports(), Lines{"AssetBundleLoaderLoad==ui/main.bytes==1\nLoadFromFile====2\n2|40|40"});
}

TEST_F(KilnThreadDetectTest, BreadcrumbsAreKeptOnlyWhileRunningAndOnlyTheLatest50) {
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, 1, "before");
  EXPECT_TRUE(KilnThreadDetect::RecordList().empty());
  EXPECT_EQ(KilnThreadDetect::LastFuncName(), "");

  StartWatching();
  for (int i = 0; i <= 50; ++i)
    KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, 1, std::to_string(i));
  Lines kept = KilnThreadDetect::RecordList();
  ASSERT_EQ(kept.size(), KilnThreadDetect::kMaxRecords);
  EXPECT_EQ(kept.front(), "AssetLoaderLoad==1==1");
  EXPECT_EQ(kept.back(), "AssetLoaderLoad==50==1");
  EXPECT_EQ(KilnThreadDetect::LastFuncName(), kept.back());

  // Every name, and a number the enumeration does not hold.
  const std::pair<int32_t, const char*> names[] = {
      {0, "RescacheAddGameObject==p==3"},    {1, "AssetLoaderOnFinish==p==3"},
      {2, "AssetBundleLoaderLoad==p==3"},    {3, "LoadFromFile==p==3"},
      {4, "AssetLoaderLoad==p==3"},          {5, "OnAnimationEvent==p==3"},
      {6, "AnimationEventSetCallback==p==3"}, {7, "AnimationEventDestroy==p==3"},
      {99, "99==p==3"},                       {-1, "-1==p==3"},
  };
  for (const auto& [value, text] : names) {
    KilnThreadDetect::SetLastFuncName(static_cast<ThreadDetectRecordFuncType>(value), 3, "p");
    EXPECT_EQ(KilnThreadDetect::LastFuncName(), text);
  }

  KilnThreadDetect::Stop();
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, 1, "after");
  EXPECT_EQ(KilnThreadDetect::LastFuncName(), "-1==p==3");
}

// Without the reset a second run would call its first stall a freeze.
TEST_F(KilnThreadDetectTest, StartResetsTheFreezeCount) {
  KilnThreadDetect::SetFreezeTimesLimit(2);
  StartWatching();
  Look();
  FreezingLook();
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 2);

  StartWatching();
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 0);
  Look();
  EXPECT_EQ(lines.Errors().size(), 1u);
  EXPECT_TRUE(KilnThreadDetect::IsRunning());

  // A limit lowered below the count makes the next stall a freeze.
  KilnThreadDetect::SetFreezeTimesLimit(1);
  FreezingLook();
  EXPECT_EQ(lines.Errors().size(), 2u);
}

// A paused application runs no frames; without this its first resume would
// follow a false freeze.
TEST_F(KilnThreadDetectTest, NothingIsWatchedWhileTheApplicationIsPaused) {
  StartWatching();
  Look();
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 1);

  engine.Pause(true);
  const uint64_t waits = pace->waits();
  pace->Tick();  // the look sees the pause: a sign of life
  EXPECT_FALSE(pace->AwaitWait(waits + 1, 200ms)) << "the loop must not wait for a look while paused";
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 0);
  EXPECT_EQ(lines.Reports().size(), 1u);

  engine.Pause(false);
  ASSERT_TRUE(pace->AwaitWait(waits + 1));
  Look();
  EXPECT_EQ(lines.Reports().size(), 2u);
  EXPECT_EQ(KilnThreadDetect::FreezeTimes(), 1);

  // Stopping while paused ends the thread too.
  engine.Pause(true);
  pace->Tick();
  KilnThreadDetect::Stop();
  EXPECT_TRUE(pace->AwaitNoneInside());
  engine.Pause(false);
  EXPECT_EQ(engine.FindObjectsOfType<vorn::ThreadDetectPauseListener>().size(), 1u);
}

TEST_F(KilnThreadDetectTest, StartTwiceRunsOneThread) {
  StartWatching();
  KilnThreadDetect::Start();
  Look();
  EXPECT_EQ(lines.Reports().size(), 1u);
  EXPECT_EQ(pace->max_inside(), 1);
  EXPECT_EQ(lines.Count("Thread Detect Start"), 1u);
}

// One stop flag shared by every run would let an old thread live on.
TEST_F(KilnThreadDetectTest, QuickStopsAndStartsLeaveOneThread) {
  StartWatching();
  for (int i = 0; i < 50; ++i) {
    KilnThreadDetect::Stop();
    KilnThreadDetect::Start();
  }
  ASSERT_TRUE(pace->AwaitWait(1));
  Look();
  EXPECT_EQ(pace->max_inside(), 1);
  EXPECT_EQ(lines.Reports().size(), 1u);
  KilnThreadDetect::Stop();
  EXPECT_TRUE(pace->AwaitNoneInside());
  EXPECT_FALSE(KilnThreadDetect::IsRunning());
  EXPECT_EQ(lines.Count("Thread Detect Stop"), 51u);
}

TEST_F(KilnThreadDetectTest, IntervalsOfZeroOrLessAreRefused) {
  for (int32_t bad : {0, -1, INT_MIN}) {
    EXPECT_THROW(KilnThreadDetect::SetCheckInterval(bad), std::invalid_argument) << bad;
  }
  KilnThreadDetect::SetCheckInterval(1);
  StartWatching();
  EXPECT_EQ(pace->interval(), 1ms);
  EXPECT_THROW(KilnThreadDetect::SetCheckInterval(0), std::invalid_argument);
  Look();
  EXPECT_EQ(pace->interval(), 1ms);
}

TEST_F(KilnThreadDetectTest, TheWatchdogThreadCannotStopItself) {
  std::mutex mutex;
  std::optional<std::string> refused;
  // A log hook runs on the thread that logs: here, the watchdog's.
  const auto id = engine.debug().AddHook([&](std::string_view message, std::string_view, kiln::LogType) {
    if (message == "Thread Detect Start" || message == "Thread Detect Stop") return;
    engine.MakeCurrent();
    std::string what;
    try {
      KilnThreadDetect::Stop();
    } catch (const std::logic_error& e) {
      what = e.what();
    }
    std::lock_guard lock(mutex);
    refused = what;
  });
  StartWatching();
  Look();
  engine.debug().RemoveHook(id);
  std::lock_guard lock(mutex);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("cannot be called on the watchdog thread"), std::string::npos) << *refused;
  EXPECT_TRUE(KilnThreadDetect::IsRunning());
}

TEST(KilnThreadDetect, TheEngineEndStopsItsThread) {
  auto pace = std::make_shared<HandPace>();
  {
    kiln::Engine engine;
    KilnThreadDetect::SetPace(pace);
    KilnThreadDetect::Start();
    ASSERT_TRUE(pace->AwaitWait(1));
  }
  EXPECT_TRUE(pace->AwaitNoneInside());
}

TEST(KilnThreadDetect, NeedsACurrentEngine) {
  std::thread other([] { EXPECT_THROW(KilnThreadDetect::SetFrameCount(1), std::logic_error); });
  other.join();
}

// On the wall clock: a main loop that stops stepping gets its freeze, which
// reaches the scripts' handler on the main thread, at the next frame.
TEST(KilnThreadDetectWallClock, AStalledMainLoopGetsItsFreezeReportedToTheScripts) {
  kiln::Engine engine;
  EngineLines lines(engine);
  vorn::VornReporter::Install(engine);
  struct Report {
    std::vector<std::string> args;
    bool on_main = false;
  };
  std::vector<Report> reports;  // main thread only
  const auto main_thread = std::this_thread::get_id();
  struct RecordingLua : vorn::VornReporter::LuaCalls {
    RecordingLua(std::vector<Report>& reports, std::thread::id main_thread)
        : reports(reports), main_thread(main_thread) {}
    void Call(std::string_view name, const std::vector<std::string>& args) override {
      if (name == vorn::VornReporter::kHandlerName)
        reports.push_back({args, std::this_thread::get_id() == main_thread});
    }
    bool HasState() override { return true; }
    std::vector<Report>& reports;
    std::thread::id main_thread;
  };
  vorn::VornReporter::SetLuaCalls(std::make_unique<RecordingLua>(reports, main_thread));
  // The frame is reported before the start: reported after it, a first look
  // that runs before the report would count one stall more on a slow machine.
  KilnThreadDetect::SetCheckInterval(50);
  KilnThreadDetect::SetFreezeTimesLimit(3);
  KilnThreadDetect::SetFrameCount(7);
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::LoadFromFile, 1, "ignored: not running");
  KilnThreadDetect::Start();
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::LoadFromFile, 1, "big.bytes");

  // The main loop stalls here: no frames, no reports, until the freeze.
  ASSERT_TRUE(lines.AwaitCount("Thread Detect Stop", 1));
  EXPECT_FALSE(KilnThreadDetect::IsRunning());
  ASSERT_EQ(lines.Errors().size(), 1u);
  const std::string freeze = "freezeTimes over limit:\nLoadFromFile==big.bytes==1\n0|7|7";
  EXPECT_EQ(lines.Errors()[0], freeze);
  EXPECT_EQ(lines.Reports().size(), 3u);
  EXPECT_TRUE(reports.empty());

  engine.step(0.02);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].on_main);
  ASSERT_EQ(reports[0].args.size(), 3u);
  EXPECT_EQ(reports[0].args[0], vorn::VornReporter::kNativeErrorPrefix);
  EXPECT_EQ(reports[0].args[1], freeze);
  vorn::VornReporter::SetLuaCalls(nullptr);
}

}  // namespace
