#include "core/vorn_co.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/string_mapping_data.h"
#include "core/vorn_scheduler.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "vorn_co_fixture.h"

namespace {

using vorn::StringMappingData;
using vorn::VornCo;
using Strings = std::vector<std::string>;

class VornCoTest : public ::testing::Test, public vorn_test::VornCoFixture {};

TEST_F(VornCoTest, ZeroFramesFiresInsideTheCall) {
  for (int frames : {0, -3}) {
    log.clear();
    VornCo::WaitForFrame(frames, Record("fired"), "x");
    EXPECT_EQ(log, Strings{"fired"}) << frames;
    EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  }
}

TEST_F(VornCoTest, FrameWaitsFireAfterExactlyThatManyFrames) {
  for (int frames : {1, 2, 5}) {
    SCOPED_TRACE(frames);
    log.clear();
    VornCo::WaitForFrame(frames, Record("fired"), "x");
    Step(frames - 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(VornCo::IsWaitCoroutine("x"));
    Step();
    EXPECT_EQ(log, Strings{"fired"});
    EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  }
}

TEST_F(VornCoTest, TimeWaitsCountScaledGameTime) {
  struct Case {
    float time_scale;
    int frames;  // of 0.1 s until a 1 s wait fires
  };
  for (const Case& c : {Case{1, 10}, Case{0.5f, 20}, Case{2, 5}}) {
    SCOPED_TRACE(c.time_scale);
    log.clear();
    engine.time().set_timeScale(c.time_scale);
    VornCo::WaitForTime(1.0f, Record("fired"), "t");
    Step(c.frames - 1);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(log, Strings{"fired"});
  }
}

TEST_F(VornCoTest, TimeScaleZeroHoldsATimeWaitUntilTimeMovesAgain) {
  engine.time().set_timeScale(0);
  VornCo::WaitForTime(1.0f, Record("fired"), "t");
  Step(100);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(VornCo::IsWaitCoroutine("t"));
  engine.time().set_timeScale(1);
  Step(10);
  EXPECT_EQ(log, Strings{"fired"});
}

TEST_F(VornCoTest, SameNameTwiceRunsOnlyTheSecondAndReleasesTheFirstAtOnce) {
  auto first = Track("first");
  VornCo::WaitForTime(1.0f, std::move(first.callback), "x");
  VornCo::WaitForTime(1.0f, Record("second"), "x");
  EXPECT_TRUE(first.released());
  EXPECT_TRUE(VornCo::IsWaitCoroutine("x"));
  Step(20);
  EXPECT_EQ(log, Strings{"second"});
}

TEST_F(VornCoTest, ReplacingAcrossKindsUsesOneNameSpace) {
  VornCo::WaitForFrame(1, Record("frame"), "x");
  VornCo::WaitForEndOfFrame(Record("end of frame"), "x");
  VornCo::WaitForFixedUpdate(Record("fixed"), "x");
  VornCo::WaitForTime(0.1f, Record("time"), "x");
  Step(3);
  EXPECT_EQ(log, Strings{"time"});
}

TEST_F(VornCoTest, UnnamedWaitsAllRunAndAnEmptyStopDoesNothing) {
  VornCo::WaitForFrame(1, Record("a"));
  VornCo::WaitForFrame(1, Record("b"), "");
  VornCo::StopWait("");
  EXPECT_FALSE(VornCo::IsWaitCoroutine(""));
  Step();
  EXPECT_EQ(log, (Strings{"a", "b"}));
}

TEST_F(VornCoTest, StopWaitCancelsAndReleasesAtOnce) {
  auto tracked = Track("fired");
  VornCo::WaitForFrame(2, std::move(tracked.callback), "x");
  VornCo::StopWait("x");
  EXPECT_TRUE(tracked.released());
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  Step(5);
  EXPECT_TRUE(log.empty());
  VornCo::StopWait("x");  // nothing pending: harmless
  VornCo::StopWait("never");
}

TEST_F(VornCoTest, ACallbackMayWaitAgainUnderItsOwnName) {
  VornCo::WaitForFrame(1, [this] {
    log.push_back("first");
    VornCo::WaitForFrame(2, Record("second"), "x");
  }, "x");
  Step();
  EXPECT_EQ(log, Strings{"first"});
  EXPECT_TRUE(VornCo::IsWaitCoroutine("x"));
  Step(2);
  EXPECT_EQ(log, (Strings{"first", "second"}));
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
}

// The re-registration happens inside the first step, before the outer call
// has returned: the outer call must not take the new wait's name away.
TEST_F(VornCoTest, AnImmediateCallbackMayWaitAgainUnderItsOwnName) {
  VornCo::WaitForFrame(0, [this] { VornCo::WaitForFrame(1, Record("again"), "x"); }, "x");
  EXPECT_TRUE(VornCo::IsWaitCoroutine("x"));
  VornCo::WaitForFrame(0, [] { VornCo::StopWait("x"); }, "y");
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  Step(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(VornCoTest, EndOfFrameFiresAfterRenderingAndBeforeTheFrameEnds) {
  engine.AddFrameHook(kiln::FramePhase::PostUpdate, [this] {
    log.push_back("post update");
    if (log.size() == 1) VornCo::WaitForEndOfFrame(Record("end of frame, same frame"));
  });
  engine.AddFrameHook(kiln::FramePhase::Render, [this] { log.push_back("render"); });
  engine.AddFrameHook(kiln::FramePhase::FrameEnd, [this] { log.push_back("frame end"); });
  VornCo::WaitForEndOfFrame(Record("end of frame"), "e");
  Step();
  EXPECT_EQ(log, (Strings{"post update", "render", "end of frame", "end of frame, same frame",
                          "frame end"}));
}

TEST_F(VornCoTest, FixedWaitsFireAfterTheNextPhysicsStep) {
  engine.AddFrameHook(kiln::FramePhase::PhysicsStep, [this] { log.push_back("physics"); });
  const double half_step = engine.time().fixedDeltaTime() / 2.0;
  engine.step(half_step);  // leaves the accumulator half full
  log.clear();
  VornCo::WaitForFixedUpdate(Record("fixed"), "f");
  engine.step(half_step / 2);  // no physics step in this frame
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(VornCo::IsWaitCoroutine("f"));
  engine.step(engine.time().fixedDeltaTime() * 2);  // two physics steps: fires once, after the first
  EXPECT_EQ(log, (Strings{"physics", "fixed", "physics"}));
}

TEST_F(VornCoTest, NothingFiresAfterAResetAndEveryCallbackIsReleased) {
  std::vector<vorn_test::TrackedCallback> tracked;
  for (int i = 0; i < 8; ++i) tracked.push_back(Track("fired"));
  VornCo::WaitForTime(1, std::move(tracked[0].callback), "t");
  VornCo::WaitForTime(1, std::move(tracked[1].callback));
  VornCo::WaitForFrame(1, std::move(tracked[2].callback), "f");
  VornCo::WaitForFrame(1, std::move(tracked[3].callback));
  VornCo::WaitForEndOfFrame(std::move(tracked[4].callback), "e");
  VornCo::WaitForEndOfFrame(std::move(tracked[5].callback));
  VornCo::WaitForFixedUpdate(std::move(tracked[6].callback), "p");
  VornCo::WaitForFixedUpdate(std::move(tracked[7].callback));
  scheduler->Reset();
  VornCo::Reset();
  for (const auto& t : tracked) EXPECT_TRUE(t.released());
  for (const char* name : {"t", "f", "e", "p"}) EXPECT_FALSE(VornCo::IsWaitCoroutine(name)) << name;
  Step(30);
  EXPECT_TRUE(log.empty());
  VornCo::WaitForFrame(1, Record("after reset"), "f");
  Step();
  EXPECT_EQ(log, Strings{"after reset"});
}

TEST_F(VornCoTest, ACallbackThatThrowsEndsOnlyItsOwnWait) {
  vorn_test::LogCapture errors(engine, {kiln::LogType::Error, kiln::LogType::Exception});
  VornCo::WaitForFrame(1, [] { throw std::runtime_error("boom"); }, "x");
  VornCo::WaitForFrame(1, Record("other"), "y");
  Step();
  EXPECT_EQ(log, Strings{"other"});
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(VornCoTest, NamesGivenAsStringIdsComeFromTheStringTable) {
  StringMappingData::AddLuaCacheString("a");
  StringMappingData::AddLuaCacheString("b");
  VornCo::WaitForEndOfFrame(Record("b"), 1);
  EXPECT_TRUE(VornCo::IsWaitCoroutine("b"));
  VornCo::StopWait(1);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("b"));
  VornCo::WaitForEndOfFrame(Record("unnamed"), 7);  // outside the table: ""
  VornCo::StopWait(7);
  Step();
  EXPECT_EQ(log, Strings{"unnamed"});
}

// The name of an id is a view into the string table; replacing the old wait
// destroys its callback, and what that releases may empty the table.
TEST_F(VornCoTest, ANameIdSurvivesTheTableBeingEmptiedWhileReplacing) {
  struct EmptiesTheTableWhenDropped {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    EmptiesTheTableWhenDropped() = default;
    EmptiesTheTableWhenDropped(EmptiesTheTableWhenDropped&&) = default;
    ~EmptiesTheTableWhenDropped() {
      if (token) StringMappingData::Reset();
    }
    void operator()() const {}
  };
  const std::string name(64, 'n');  // not a short string: lives on the heap
  StringMappingData::AddLuaCacheString(name);
  VornCo::WaitForEndOfFrame(EmptiesTheTableWhenDropped{}, 0);
  VornCo::WaitForEndOfFrame(Record("second"), 0);
  EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "");
  EXPECT_TRUE(VornCo::IsWaitCoroutine(name));
  Step();
  EXPECT_EQ(log, Strings{"second"});
}

TEST_F(VornCoTest, ANanTimeIsRefusedAndAnInfiniteOneStaysPending) {
  EXPECT_THROW(VornCo::WaitForTime(std::nanf(""), Record("nan"), "n"), std::invalid_argument);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("n"));
  VornCo::WaitForTime(std::numeric_limits<float>::infinity(), Record("inf"), "i");
  Step(100);
  EXPECT_TRUE(VornCo::IsWaitCoroutine("i"));
  EXPECT_TRUE(log.empty());
}

TEST_F(VornCoTest, AnEmptyCallbackWaitsAndFiresQuietly) {
  VornCo::WaitForFrame(1, nullptr, "x");
  VornCo::WaitForFrame(1, std::function<void()>(), "y");
  EXPECT_TRUE(VornCo::IsWaitCoroutine("x"));
  Step();
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  EXPECT_FALSE(VornCo::IsWaitCoroutine("y"));
}

TEST_F(VornCoTest, WaitsDieWithTheirScheduler) {
  auto tracked = Track("fired");
  VornCo::WaitForFrame(3, std::move(tracked.callback), "x");
  engine.DestroyImmediate(host);
  EXPECT_EQ(vorn::VornScheduler::Instance(), nullptr);
  EXPECT_TRUE(tracked.released());
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  Step(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(VornCoTest, AnInactiveSchedulerRunsNothing) {
  host->SetActive(false);
  auto tracked = Track("fired");
  VornCo::WaitForFrame(0, std::move(tracked.callback), "x");
  EXPECT_TRUE(tracked.released());
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  EXPECT_TRUE(log.empty());
}

TEST(VornCoWithoutScheduler, WaitsAreDroppedSilently) {
  kiln::Engine engine;
  vorn_test::LogCapture errors(
      engine, {kiln::LogType::Error, kiln::LogType::Assert, kiln::LogType::Warning, kiln::LogType::Exception});
  bool fired = false;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  VornCo::WaitForFrame(0, [&fired, token] { fired = true; }, "x");
  token.reset();
  EXPECT_TRUE(watch.expired());
  VornCo::WaitForTime(0, [&fired] { fired = true; });
  VornCo::StopWait("x");
  engine.step(0.1);
  EXPECT_FALSE(fired);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
