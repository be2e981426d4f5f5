#include "core/wrap_vorn_co.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wrap_vorn_scheduler_hook.h"
#include "core/service_registry.h"
#include "core/core_wiring.h"
#include "core/string_mapping_data.h"
#include "core/vorn_co.h"
#include "core/vorn_scheduler.h"
#include "vorn_co_lua_fixture.h"

namespace {

using vorn::VornCo;

class LuaVornCoTest : public ::testing::Test, public vorn_test::VornCoLuaFixture {};

TEST_F(LuaVornCoTest, EveryFormRunsItsFunctionOnTheVirtualClock) {
  vorn::StringMappingData::AddLuaCacheString("by id");
  RunLua(R"(
    fired = {}
    local function mark(what) return function() fired[#fired + 1] = what end end
    VornCo.WaitForFrame(0, mark("now"), "now")
    VornCo.WaitForTime(0.3, mark("time"), "t")
    VornCo.WaitForFrame(2, mark("frames"))
    VornCo.WaitForEndOfFrame(mark("end of frame"))
    VornCo.WaitForEndOfFrame(mark("end of frame by id"), 0)
    VornCo.WaitForFixedUpdate(mark("fixed"), "p")
    pending = VornCo.IsWaitCoroutine("t") and VornCo.IsWaitCoroutine("by id")
    immediate = table.concat(fired, ",")
  )");
  EXPECT_EQ(Global<std::string>("immediate"), "now");
  EXPECT_EQ(Global<bool>("pending"), true);
  Step();
  RunLua("after1 = table.concat(fired, ',')");
  EXPECT_EQ(Global<std::string>("after1"), "now,fixed,end of frame,end of frame by id");
  Step(2);
  RunLua("after3 = table.concat(fired, ',')");
  EXPECT_EQ(Global<std::string>("after3"), "now,fixed,end of frame,end of frame by id,frames,time");
  EXPECT_TRUE(errors.empty());
}

TEST_F(LuaVornCoTest, StopWaitTakesANameOrAStringId) {
  vorn::StringMappingData::AddLuaCacheString("x");
  RunLua(R"(
    count = 0
    VornCo.WaitForFrame(1, function() count = count + 1 end, "x")
    VornCo.StopWait(0)
    VornCo.WaitForEndOfFrame(function() count = count + 10 end, "y")
    VornCo.StopWait("y")
    VornCo.StopWait("")
    VornCo.StopWait(99)
  )");
  Step(2);
  EXPECT_EQ(Global<int>("count"), 0);
}

// A wait that never fires must not keep its function alive in the registry:
// scripts replace and stop named waits all the time.
TEST_F(LuaVornCoTest, AWaitReleasesItsFunctionWhenItEnds) {
  struct Case {
    const char* how;
    std::function<void(LuaVornCoTest&)> end;
    int calls;
  };
  const std::vector<Case> cases = {
      {"fires", [](LuaVornCoTest& t) { t.Step(10); }, 1},
      {"is replaced", [](LuaVornCoTest& t) { t.RunLua("VornCo.WaitForTime(0.5, function() end, 'x')"); }, 0},
      {"is replaced by another kind",
       [](LuaVornCoTest& t) { t.RunLua("VornCo.WaitForFixedUpdate(function() end, 'x')"); }, 0},
      {"is stopped", [](LuaVornCoTest& t) { t.RunLua("VornCo.StopWait('x')"); }, 0},
      {"is reset", [](LuaVornCoTest& t) { t.scheduler->Reset(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RunLua("calls = 0 function f() calls = calls + 1 end VornCo.WaitForTime(0.5, f, 'x')");
    EXPECT_EQ(RegistryRefsTo("f"), 1);
    c.end(*this);
    EXPECT_EQ(RegistryRefsTo("f"), 0);
    Step(10);
    EXPECT_EQ(Global<int>("calls"), c.calls);
  }
}

TEST_F(LuaVornCoTest, UnnamedAndFrameWaitsReleaseTheirFunctionsToo) {
  RunLua(R"(
    function f() end
    VornCo.WaitForFrame(0, f)
    VornCo.WaitForFrame(3, f)
    VornCo.WaitForEndOfFrame(f)
    VornCo.WaitForFixedUpdate(f)
  )");
  EXPECT_EQ(RegistryRefsTo("f"), 3);
  Step(3);
  EXPECT_EQ(RegistryRefsTo("f"), 0);
}

// A restart closes the state: a wait left behind must neither call into the
// closed state nor touch it when it is finally dropped (ASan watches).
TEST_F(LuaVornCoTest, AWaitOutlivingItsStateNeverTouchesIt) {
  RunLua("function f() error('must not run') end VornCo.WaitForFrame(1, f, 'a') VornCo.WaitForTime(5, f, 'b')");
  state->Close();
  Step();
  EXPECT_FALSE(VornCo::IsWaitCoroutine("a"));
  EXPECT_TRUE(VornCo::IsWaitCoroutine("b"));
  scheduler->Reset();
  VornCo::Reset();
  EXPECT_FALSE(VornCo::IsWaitCoroutine("b"));
  OpenState();
  RunLua("done = false VornCo.WaitForFrame(1, function() done = true end, 'a')");
  Step();
  EXPECT_EQ(Global<bool>("done"), true);
  EXPECT_TRUE(errors.empty());
}

// The restart's reset list stops the waits before the Lua host closes the
// state, so every reference is given back while its state is still open.
TEST_F(LuaVornCoTest, TheRestartResetsReleaseEveryReferenceBeforeTheStateCloses) {
  auto& registry = vorn::ServiceRegistry::Instance();
  vorn::WireCore(engine);
  int refs_at_close = -1;
  registry.SetReset(vorn::ResetSlot::LuaManager, [&] {
    refs_at_close = RegistryRefsTo("f") + RegistryRefsTo("__G__VORNCO_END_OF_FRAME__");
    state->Close();
  });
  RunLua(R"(
    function f() end
    __G__VORNCO_END_OF_FRAME__ = f
    VornCo.WaitForTime(3, f, "a")
    VornCo.WaitForFrame(3, f)
    VornCo.WaitForEndOfFrame(f, "b")
    VornCo.WaitForFixedUpdate(f)
  )");
  Step();  // caches the end-of-frame function
  ASSERT_GT(RegistryRefsTo("f"), 0);
  for (int slot = 0; slot < static_cast<int>(vorn::ResetSlot::kCount); ++slot)
    registry.RunReset(static_cast<vorn::ResetSlot>(slot));
  EXPECT_EQ(refs_at_close, 0);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("a"));
}

TEST_F(LuaVornCoTest, ALuaErrorInAWaitGoesToTheErrorHandlerAndEndsOnlyThatWait) {
  RunLua(R"(
    ok = false
    VornCo.WaitForFrame(1, function() error("wait failed") end, "bad")
    VornCo.WaitForFrame(1, function() ok = true end, "good")
  )");
  Step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("wait failed"), std::string::npos);
  EXPECT_EQ(Global<bool>("ok"), true);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("bad"));
}

TEST_F(LuaVornCoTest, BadArgumentsRaiseLuaErrors) {
  for (const char* call : {"VornCo.WaitForTime('soon', function() end)",
                           "VornCo.WaitForTime(0/0, function() end, 'n')",
                           "VornCo.WaitForFrame(1.5, function() end)",
                           "VornCo.WaitForFrame(1, 'not a function')",
                           "VornCo.WaitForEndOfFrame(function() end, true)",
                           "VornCo.IsWaitCoroutine(3)"}) {
    EXPECT_TRUE(ErrorOf(call).has_value()) << call;
  }
  EXPECT_FALSE(VornCo::IsWaitCoroutine("n"));
  EXPECT_NE(ErrorOf("VornCo.WaitForTime(0/0, function() end)")->find("not a number"), std::string::npos);
}

TEST_F(LuaVornCoTest, ANilFunctionWaitsAndFiresQuietly) {
  RunLua("VornCo.WaitForFrame(1, nil, 'x') pending = VornCo.IsWaitCoroutine('x')");
  EXPECT_EQ(Global<bool>("pending"), true);
  Step();
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  EXPECT_TRUE(errors.empty());
}

// --- the scripts' end-of-frame function ---------------------------------------

TEST_F(LuaVornCoTest, TheEndOfFrameFunctionIsFoundOnceDefinedThenCachedUntilAReset) {
  Step(3);  // not defined yet: looked up, silently
  EXPECT_TRUE(lua_log.empty());
  RunLua("calls = {} function __G__VORNCO_END_OF_FRAME__() calls[#calls + 1] = 'first' end first = __G__VORNCO_END_OF_FRAME__");
  Step();
  RunLua("function __G__VORNCO_END_OF_FRAME__() calls[#calls + 1] = 'second' end");
  Step();  // still the cached first one
  EXPECT_EQ(RegistryRefsTo("first"), 1);
  scheduler->Reset();
  EXPECT_EQ(RegistryRefsTo("first"), 0);
  Step();  // looked up again
  RunLua("seen = table.concat(calls, ',')");
  EXPECT_EQ(Global<std::string>("seen"), "first,first,second");
  EXPECT_TRUE(lua_log.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(LuaVornCoTest, TheEndOfFrameFunctionRunsAfterTheFramesWaits) {
  RunLua(R"(
    order = {}
    function __G__VORNCO_END_OF_FRAME__() order[#order + 1] = "hook" end
    VornCo.WaitForFrame(1, function() order[#order + 1] = "frame wait" end)
  )");
  Step();
  RunLua("seen = table.concat(order, ',')");
  EXPECT_EQ(Global<std::string>("seen"), "frame wait,hook");
}

TEST_F(LuaVornCoTest, AFailingEndOfFrameFunctionIsReportedAndCalledAgain) {
  RunLua("n = 0 function __G__VORNCO_END_OF_FRAME__() n = n + 1 error('hook failed') end");
  Step(2);
  EXPECT_EQ(Global<int>("n"), 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("hook failed"), std::string::npos);
}

TEST_F(LuaVornCoTest, AfterARestartOnlyTheNewStatesFunctionIsCalled) {
  RunLua("function __G__VORNCO_END_OF_FRAME__() end");
  Step();
  auto old_state = std::move(state);
  scheduler->Reset();
  old_state->Close();
  OpenState();
  RunLua("n = 0 function __G__VORNCO_END_OF_FRAME__() n = n + 1 end");
  Step(2);
  EXPECT_EQ(Global<int>("n"), 2);
}

// Without the scheduler's reset (a state closed on its own) a cached
// function of the closed state counts as none.
TEST_F(LuaVornCoTest, ACachedFunctionOfAClosedStateIsDropped) {
  auto* hook = dynamic_cast<vorn::LuaVornSchedulerHook*>(vorn::VornScheduler::GetEndOfFrameHook());
  ASSERT_NE(hook, nullptr);
  RunLua("function __G__VORNCO_END_OF_FRAME__() end");
  Step();
  EXPECT_TRUE(hook->cached());
  state->Close();
  Step();
  EXPECT_FALSE(hook->cached());
}

}  // namespace
