/*
 * Runs Lua coroutines through Routine.Start and checks in which engine frame each kind of wait
 * lets them continue. SetUp ties the routines to a Behaviour of the fixture's own engine, and a
 * frame-start hook copies the frame number into Lua, where mark() adds it to a log. A test starts
 * routines with Run, moves the clock with Steps and compares the marks through Log. Other cases
 * end a routine early: by Stop, an error, the loss of the host or closing the state.
 */
#include "lbind/routines.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

// L is the calling coroutine's thread when a routine gets here, so From(L) has to lead from that
// thread to the owning State. An empty result becomes -1.
int CallHelper(lua_State* L, int x) { return lbind::State::From(L)->GetFunction("helper").Invoke<int>(x).value_or(-1); }

class RoutinesTest : public LuaTest {
 protected:
  void SetUp() override {
    engine_.time().set_fixedDeltaTime(0.02f);
    host_ = &engine_.CreateGameObject("lua").AddComponent<kiln::Behaviour>();
    lbind::InstallRoutines(state_, *host_);
    Run("log = {} function mark(s) log[#log + 1] = s .. '@' .. frame end frame = 0");
    hook_ = engine_.AddFrameHook(kiln::FramePhase::FrameStart, [this] {
      state_.SetGlobal("frame", engine_.time().frameCount());
    });
  }
  // Reading also empties the list, so each check sees only the marks made since the previous one.
  std::string Log() {
    Run("__log = table.concat(log, ',') log = {}");
    return state_.GetGlobal<std::string>("__log").value_or("");
  }
  void Steps(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine_.step(dt);
  }
  // As a member of the derived fixture, the engine is destroyed before the inherited state_.
  kiln::Engine engine_;
  kiln::Behaviour* host_ = nullptr;
  kiln::Engine::HookId hook_ = 0;
};

TEST_F(RoutinesTest, WaitsResumeOnTheVirtualClock) {
  Run(R"(
    co = Routine.Start(function(tag)
      mark(tag)
      Routine.WaitForSeconds(0.25)
      mark('secs')
      Routine.WaitForFrames(2)
      mark('frames')
      Routine.WaitForEndOfFrame()
      mark('eof')
      Routine.WaitForFixedUpdate()
      mark('fixed')
    end, 'start')
  )");
  EXPECT_EQ(Log(), "start@0");  // the first step runs inside Start
  EXPECT_EQ(lbind::RunningRoutineCount(state_), 1);
  // Two steps reach 0.2 s, short of 0.25; the third reaches 0.3, hence frame 3. Two more frames
  // give 5, whose end also satisfies the end-of-frame wait. The fixed update comes in frame 6.
  Steps(2);
  EXPECT_EQ(Log(), "");
  Steps(1);
  EXPECT_EQ(Log(), "secs@3");
  Steps(2);
  EXPECT_EQ(Log(), "frames@5,eof@5");
  Steps(1);
  EXPECT_EQ(Log(), "fixed@6");
  EXPECT_EQ(lbind::RunningRoutineCount(state_), 0);
  EXPECT_EQ(Eval<bool>("Routine.IsRunning(co)"), false);
}

TEST_F(RoutinesTest, ScaledAndRealSeconds) {
  engine_.time().set_timeScale(0.5f);
  Run(R"(
    Routine.Start(function() Routine.WaitForSeconds(0.1) mark('scaled') end)
    Routine.Start(function() Routine.WaitForRealSeconds(0.1) mark('real') end)
  )");
  // At time scale 0.5 a 0.1 s step adds 0.05 scaled seconds, so the scaled wait needs two steps
  // and the real one a single step.
  Steps(1);
  EXPECT_EQ(Log(), "real@1");
  Steps(1);
  EXPECT_EQ(Log(), "scaled@2");
}

TEST_F(RoutinesTest, StoppedRoutineNeverResumes) {
  Run("co = Routine.Start(function() Routine.WaitForFrames(1) mark('no') end)");
  Run("Routine.Stop(co)");
  Steps(3);
  EXPECT_EQ(Log(), "");
  // Here the routine stops itself while running; the wait that follows must not bring it back.
  Run("Routine.Start(function() Routine.Stop(coroutine.running()) Routine.WaitForFrames(1) mark('no') end)");
  Steps(2);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(lbind::RunningRoutineCount(state_), 0);
}

TEST_F(RoutinesTest, ErrorEndsTheRoutineAndIsReported) {
  Run("Routine.Start(function() Routine.WaitForFrames(1) error('routine broke') end)");
  Steps(1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("routine broke"), std::string::npos);
  EXPECT_NE(tracebacks_[0].find("stack traceback"), std::string::npos);
  EXPECT_EQ(lbind::RunningRoutineCount(state_), 0);
}

TEST_F(RoutinesTest, WaitOutsideARoutineIsAnError) {
  EXPECT_EQ(ErrorOf("Routine.WaitForSeconds(1)"), "Routine waits must run inside Routine.Start");
  EXPECT_EQ(ErrorOf("coroutine.wrap(function() Routine.WaitForFrames(1) end)()"),
            "Routine waits must run inside Routine.Start");
  // Inside a routine the error ends it and goes to the handler.
  Run("Routine.Start(function() Routine.WaitForFrames(0) end)");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("bad argument #1 to 'WaitForFrames' (frame count must be at least 1)"), std::string::npos);
}

TEST_F(RoutinesTest, RoutinesDieWithTheirHost) {
  Run("Routine.Start(function() Routine.WaitForFrames(1) mark('no') end)");
  engine_.DestroyImmediate(&host_->gameObject());
  Steps(2);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(ErrorOf("Routine.Start(function() end)"), "the routine host has been destroyed");
}

TEST_F(RoutinesTest, ClosingTheStateCancelsWaits) {
  Run("Routine.Start(function() Routine.WaitForFrames(1) mark('no') end)");
  // The hook writes to state_ at each frame start, so it has to go before the state closes and the
  // engine steps on.
  engine_.RemoveFrameHook(hook_);
  state_.Close();
  Steps(2);  // the pending wait must not resume into the closed state
  EXPECT_EQ(engine_.waits().pending_count(), 0u);
}

TEST_F(RoutinesTest, CppCallsFromInsideARoutineWork) {
  Run("function helper(x) return x + 1 end");
  state_.Global().Function<&CallHelper>("CallHelper");
  Run("Routine.Start(function() Routine.WaitForFrames(1) result = CallHelper(41) end)");
  Steps(1);
  EXPECT_EQ(state_.GetGlobal<int>("result"), 42);
}

}  // namespace
