#include "script/wrap_lua_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/script_apis.h"
#include "core/vorn_notification.h"
#include "lbind/lbind.h"
#include "lua_host_fixture.h"

namespace vorn_test {
namespace {

class LuaScriptApi : public LuaHostFixture {
 protected:
  LuaScriptApi() {
    notification = &engine.CreateGameObject("VornNotification").AddComponent<vorn::VornNotification>();
    WriteMain("function main() end");
    Start();
  }
  vorn::VornNotification* notification = nullptr;
};

TEST_F(LuaScriptApi, TheHostIsReachableFromLua) {
  Run(R"(
    same = LuaManager.Instance ~= nil
    LuaManager.Instance.luaCallHasError = true
    LuaManager.Instance.luaCallTranslateHasError = true
    LuaManager.Instance:LuaGC()
    LuaManager.Instance:RefreshDelegateMap()
    times = LuaManager.GetErrorTimes(12345)
    local n = 0
    for _ in pairs(LuaManager.Instance.vornLuaTables) do n = n + 1 end
    tables = n
  )");
  EXPECT_EQ(Global<bool>("same"), true);
  EXPECT_TRUE(host->luaCallHasError);
  EXPECT_TRUE(host->luaCallTranslateHasError);
  EXPECT_EQ(Global<int>("times"), 0);
  EXPECT_EQ(Global<int>("tables"), 0);
}

TEST_F(LuaScriptApi, ScriptsSetTheNotificationPauseCallback) {
  Run(R"(
    VornNotification.Instance.onAppPause = function(paused) seen_pause = paused end
    has_focus_cb = VornNotification.Instance.onAppFocus == nil
  )");
  EXPECT_EQ(Global<bool>("has_focus_cb"), true);
  engine.Pause(true);
  EXPECT_EQ(Global<bool>("seen_pause"), true);
  engine.Pause(false);
  EXPECT_EQ(Global<bool>("seen_pause"), false);
}

// Each layer adds its API from its wiring; each new state gets them all,
// after those already wired, in the order they were first added.
class LuaScriptApiOfOtherLayers : public LuaHostFixture {};

TEST_F(LuaScriptApiOfOtherLayers, EveryNewStateGetsThemInOrder) {
  auto& apis = vorn::ScriptApis::Instance();
  auto append = [](std::string text) {
    return [text](lbind::State& state) {
      ASSERT_TRUE(state.DoString("order = (order or '') .. '" + text + "'", "=api"));
    };
  };
  apis.Add("first", append("a"));
  apis.Add("second", append("b"));
  apis.Add("first", append("c"));  // replaces, keeps its place
  apis.Add("none", nullptr);        // an empty one is skipped
  WriteMain("function main() seen_by_main = order end");
  Start();
  EXPECT_EQ(Global<std::string>("seen_by_main"), "cb");
  Start();  // a restart builds a new state, which gets them again
  EXPECT_EQ(Global<std::string>("order"), "cb");
}

}  // namespace
}  // namespace vorn_test
