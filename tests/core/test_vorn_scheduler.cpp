#include "core/vorn_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/vorn_co.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "vorn_co_fixture.h"

namespace {

using vorn::VornCo;
using vorn::VornScheduler;
using Strings = std::vector<std::string>;

class RecordingHook : public vorn::EndOfFrameHook {
 public:
  explicit RecordingHook(std::vector<std::string>& log) : log_(log) {}
  void Call() override {
    log_.push_back("hook");
    if (on_call) std::exchange(on_call, nullptr)();
    if (throw_next) {
      throw_next = false;
      throw std::runtime_error("hook failed");
    }
  }
  void Forget() override { log_.push_back("forget"); }
  bool throw_next = false;
  std::function<void()> on_call;

 private:
  std::vector<std::string>& log_;
};

class VornSchedulerTest : public ::testing::Test, public vorn_test::VornCoFixture {
 protected:
  RecordingHook& InstallHook() {
    auto hook = std::make_unique<RecordingHook>(log);
    RecordingHook& ref = *hook;
    VornScheduler::SetEndOfFrameHook(std::move(hook));
    return ref;
  }
};

TEST_F(VornSchedulerTest, IsTheInstanceWhileItLives) {
  EXPECT_EQ(VornScheduler::Instance(), scheduler);
  engine.DestroyImmediate(host);
  EXPECT_EQ(VornScheduler::Instance(), nullptr);
}

TEST_F(VornSchedulerTest, CallsTheHookOncePerFrameAfterRendering) {
  InstallHook();
  engine.AddFrameHook(kiln::FramePhase::Render, [this] { log.push_back("render"); });
  engine.AddFrameHook(kiln::FramePhase::FrameEnd, [this] { log.push_back("frame end"); });
  Step(2);
  EXPECT_EQ(log, (Strings{"render", "hook", "frame end", "render", "hook", "frame end"}));
}

TEST_F(VornSchedulerTest, WithoutAHookTheFramesRunAsUsual) {
  VornCo::WaitForEndOfFrame(Record("wait"));
  Step(3);
  EXPECT_EQ(log, Strings{"wait"});
}

TEST_F(VornSchedulerTest, ResetForgetsTheHookAndTheNextFrameCallsItAgain) {
  InstallHook();
  Step();
  scheduler->Reset();
  Step();
  EXPECT_EQ(log, (Strings{"hook", "forget", "hook"}));
}

TEST_F(VornSchedulerTest, AFrameWithoutItsUpdateDoesNotCallTheHook) {
  InstallHook();
  scheduler->set_enabled(false);
  Step(2);
  EXPECT_TRUE(log.empty());
  scheduler->set_enabled(true);
  Step();
  EXPECT_EQ(log, Strings{"hook"});
}

TEST_F(VornSchedulerTest, AHookThatThrowsIsLoggedAndCalledAgainNextFrame) {
  vorn_test::LogCapture errors(engine, {kiln::LogType::Error, kiln::LogType::Exception});
  InstallHook().throw_next = true;
  Step(2);
  EXPECT_EQ(log, (Strings{"hook", "hook"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("hook failed"), std::string::npos);
}

// A script's end-of-frame function may restart the application: the reset
// runs inside the routine that is calling it.
TEST_F(VornSchedulerTest, AResetFromInsideTheHookStopsTheWaitsAndTheHookGoesOn) {
  InstallHook().on_call = [this] { scheduler->Reset(); };
  VornCo::WaitForFrame(5, Record("never"), "x");
  Step(3);
  EXPECT_EQ(log, (Strings{"hook", "forget", "hook", "hook"}));
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
}

}  // namespace
