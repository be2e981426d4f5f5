#include "script/lua_manager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lua_host_fixture.h"
#include "quarl/ui_camera.h"

namespace vorn_test {
namespace {

using vorn::LuaManager;

class LuaManagerCalls : public LuaHostFixture {
 protected:
  LuaManagerCalls() {
    WriteMain(R"(
      function shape(...)
        shape_n = select('#', ...)
        shape_first_type = type((...))
        shape_first_len = type((...)) == "table" and #(...) or -1
        shape_last = select(shape_n > 0 and shape_n or 1, ...)
        return shape_n
      end
      function main() end
    )");
    Start();
  }
  static std::vector<lbind::Value> Numbers(int n) {
    std::vector<lbind::Value> out;
    for (int i = 1; i <= n; ++i) out.emplace_back(i);
    return out;
  }
};

TEST_F(LuaManagerCalls, CallFunctionSpreadsOneToFiveAndWrapsTheRest) {
  struct Case {
    int args;
    int seen;
    const char* first_type;
    int first_len;
  };
  const Case cases[] = {
      {0, 1, "table", 0}, {1, 1, "number", -1}, {5, 5, "number", -1}, {6, 1, "table", 6}, {9, 1, "table", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    host->CallFunction("shape", Numbers(c.args));
    EXPECT_EQ(Global<int>("shape_n"), c.seen);
    EXPECT_EQ(Global<std::string>("shape_first_type"), c.first_type);
    EXPECT_EQ(Global<int>("shape_first_len"), c.first_len);
  }
}

TEST_F(LuaManagerCalls, InvokeFunctionPassesEveryArgumentAndReturnsTheFirstResult) {
  for (int n : {0, 1, 5, 6, 12}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(host->InvokeFunction<int>("shape", Numbers(n)), n);
    if (n > 0) {
      EXPECT_EQ(Global<int>("shape_last"), n);
    }
  }
  Run("function text() return 'hi' end function fails() error('no') end");
  Run("function zero() return 0 end function nothing() end");
  EXPECT_EQ(host->InvokeFunction<std::string>("text", {}), "hi");
  // A real 0 is told apart from a failure.
  EXPECT_EQ(host->InvokeFunction<int>("zero", {}), 0);
  EXPECT_EQ(host->InvokeFunction<int>("fails", {}), std::nullopt);
  EXPECT_EQ(host->InvokeFunction<int>("nothing", {}), std::nullopt);
  EXPECT_EQ(host->InvokeFunction<int>("not_there", {}), std::nullopt);
  EXPECT_FALSE(LinesContaining("function 'not_there' not found").empty());
}

TEST_F(LuaManagerCalls, WithoutAStateCallsDoNothing) {
  host->Reset();
  EXPECT_EQ(host->GetLuaState(), nullptr);
  EXPECT_EQ(host->GetLuaLooper(), nullptr);
  host->CallFunction("shape", Numbers(2));
  EXPECT_EQ(host->InvokeFunction<int>("shape", Numbers(2)), std::nullopt);
  host->DoFile("main");
  host->LuaGC();
  host->RefreshDelegateMap();
  LuaManager::OnScreenResize(1, 2);
  engine.Pause(true);
}

TEST_F(LuaManagerCalls, ApplicationEventsReachTheirGlobals) {
  Run(R"(
    function OnScreenResize(dw, dh) resize_w, resize_h = dw, dh end
    function OnApplicationPause(paused) pause_flag = paused end
    quits = 0
    function OnApplicationQuit() quits = quits + 1 end
  )");
  // A rotation from 1920x1080 to 1080x1920.
  LuaManager::OnScreenResize(1080 - 1920, 1920 - 1080);
  EXPECT_EQ(Global<int>("resize_w"), -840);
  EXPECT_EQ(Global<int>("resize_h"), 840);
  engine.Pause(true);
  EXPECT_EQ(Global<bool>("pause_flag"), true);
  engine.Pause(false);
  EXPECT_EQ(Global<bool>("pause_flag"), false);

  int quits = 0;
  lua().SetGlobal("countQuit", std::function<void()>([&quits] { ++quits; }));
  Run("function OnApplicationQuit() countQuit() end");
  engine.Quit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(LuaManager::Instance(), nullptr);
  EXPECT_EQ(host->GetLuaState(), nullptr);
}

// Nothing else reports a screen-size change to the scripts.
TEST_F(LuaManagerCalls, UICameraReportsARotationToOnScreenResize) {
  Run("resizes = 0 function OnScreenResize(dw, dh) resizes = resizes + 1 resize_w, resize_h = dw, dh end");
  engine.screen().width = 1920;
  engine.screen().height = 1080;
  engine.CreateGameObject("UICamera").AddComponent<quarl::UICamera>();
  Step();
  engine.screen().width = 1080;
  engine.screen().height = 1920;
  Step(2);
  EXPECT_EQ(Global<int>("resizes"), 1);
  EXPECT_EQ(Global<int>("resize_w"), -840);
  EXPECT_EQ(Global<int>("resize_h"), 840);
}

TEST_F(LuaManagerCalls, MissingEventGlobalsAreNotLogged) {
  ClearLines();
  LuaManager::OnScreenResize(3, 4);
  engine.Pause(true);
  EXPECT_TRUE(LinesContaining("not found").empty());
}

TEST_F(LuaManagerCalls, DestroyCallsQuitOnceAndLeavesNoInstance) {
  int quits = 0;
  lua().SetGlobal("countQuit", std::function<void()>([&quits] { ++quits; }));
  Run("function OnApplicationQuit() countQuit() end");
  host->Destroy();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(host->GetLuaState(), nullptr);
  EXPECT_EQ(LuaManager::Instance(), nullptr);
  host->Destroy();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(LuaManager::GetErrorTimes(1), 0);
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(1), nullptr);
}

}  // namespace
}  // namespace vorn_test
