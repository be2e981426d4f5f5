#include "script/lua_lua_manager.h"

#include <gtest/gtest.h>

#include "core/vorn_notification.h"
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

}  // namespace
}  // namespace vorn_test
