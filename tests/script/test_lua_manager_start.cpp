#include "script/lua_manager.h"

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lua_host_fixture.h"

namespace vorn_test {
namespace {

class LuaManagerStart : public LuaHostFixture {};

TEST_F(LuaManagerStart, FreshStartOpensLibrariesPublishesGlobalsAndCallsMainOnce) {
  WriteMain(R"(
    main_calls = (main_calls or 0) + 1
    function main()
      main_runs = (main_runs or 0) + 1
      stack_seen_by_main = true
    end
  )");
  ASSERT_EQ(vorn::LuaManager::Instance(), host);
  Start();
  ASSERT_NE(host->GetLuaState(), nullptr);
  EXPECT_EQ(lua_gettop(lua().lua()), 0);
  EXPECT_EQ(Global<int>("main_calls"), 1);
  EXPECT_EQ(Global<int>("main_runs"), 1);

  Run(R"(
    local names = { "cjson", "cjson.safe", "socket.core", "mime.core", "lpeg", "socket", "socket.url", "ltn12" }
    required = 0
    for _, name in ipairs(names) do
      if type(require(name)) == "table" then required = required + 1 end
    end
    has_vorn = type(vorn) == "table"
    has_beats = type(UpdateBeat) == "table" and type(LateUpdateBeat) == "table" and type(FixedUpdateBeat) == "table"
    has_routines = type(Routine) == "table"
  )");
  EXPECT_EQ(Global<int>("required"), 8);
  EXPECT_EQ(Global<bool>("has_vorn"), true);
  EXPECT_EQ(Global<bool>("has_beats"), true);
  EXPECT_EQ(Global<bool>("has_routines"), true);

  // The engine runs the Android profile: only the Android and client switches are on.
  const std::pair<const char*, bool> switches[] = {
      {"KILN_EDITOR", false},         {"KILN_EDITOR_WIN", false}, {"KILN_EDITOR_OSX", false},
      {"KILN_STANDALONE", false},     {"KILN_STANDALONE_WIN", false}, {"KILN_STANDALONE_OSX", false},
      {"KILN_IOS", false},            {"KILN_ANDROID", true},     {"VORN_DEBUG", false},
      {"VORN_BUNDLE", false},         {"IS_CLIENT", true},        {"VORN_TEST", false},
      {"VORN_TESTLANG", false},       {"VORN_TESTAB", false},     {"VORN_KO_KR_TEST", false},
  };
  for (const auto& [name, value] : switches) EXPECT_EQ(Global<bool>(name), value) << name;
}

// Opening a state holds the collector; it must run again afterwards, on a
// state opened first and on one opened again in its place.
TEST_F(LuaManagerStart, TheCollectorRunsAfterAStateIsOpened) {
  WriteMain("function main() end");
  Start();
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened);
    if (reopened) host->OpenState();
    // About 2.5 MB of garbage; a held collector would keep all of it.
    Run(R"(
      local before = collectgarbage("count")
      for i = 1, 40000 do sink = { i, i } end
      sink = nil
      grew_kb = collectgarbage("count") - before
    )");
    EXPECT_LT(Global<double>("grew_kb"), 1024.0);
  }
}

TEST_F(LuaManagerStart, BeatsReachLuaEveryFrame) {
  WriteMain(R"(
    updates = 0
    function main() UpdateBeat:Add(function(dt, unscaled) updates = updates + 1 last_dt = dt end) end
  )");
  Start();
  Step(3);
  EXPECT_EQ(Global<int>("updates"), 3);
  EXPECT_NEAR(Global<double>("last_dt").value_or(0), 1.0 / 30, 1e-6);
}

TEST_F(LuaManagerStart, SecondStartClearsTheOldStateAndReusesTheLooper) {
  WriteMain("function main() updates = 0 UpdateBeat:Add(function() updates = updates + 1 end) end");
  Start();
  lbind::TableRef old_table = lua().NewTable();
  kiln::GameObject& other = engine.CreateGameObject("Other");
  auto& forwarder = other.AddComponent<Forwarder>();
  vorn::LuaManager::AddLuaTableByInstanceID(forwarder.GetInstanceID(), old_table.Clone(), std::nullopt, false);
  Run("t = {} function t:fail() error('x') end");
  vorn::LuaManager::AddLuaTableByInstanceID(forwarder.GetInstanceID(), lua().GetTable("t"), std::nullopt, false);
  vorn::LuaManager::CallLuaTableFunctionByInstanceID(forwarder, "fail");
  ASSERT_EQ(vorn::LuaManager::GetErrorTimes(forwarder.GetInstanceID()), 1);

  Start();
  EXPECT_FALSE(old_table.alive());
  EXPECT_EQ(host_object->GetComponents<lbind::Looper>().size(), 1u);
  EXPECT_TRUE(host->GetLuaLooper()->running());
  EXPECT_TRUE(host->vornLuaTables().empty());
  EXPECT_EQ(vorn::LuaManager::GetErrorTimes(forwarder.GetInstanceID()), 0);
  Step(2);
  EXPECT_EQ(Global<int>("updates"), 2);
}

TEST_F(LuaManagerStart, MissingMainIsLoggedAndNothingIsCalled) {
  Start();
  EXPECT_FALSE(LinesContaining("cannot open main").empty());
  EXPECT_FALSE(LinesContaining("function 'main' not found").empty());
  EXPECT_EQ(lua_gettop(lua().lua()), 0);
}

TEST_F(LuaManagerStart, ScriptsRequireModulesFromBothSearchPathsUnderTheProductFolder) {
  dir.Write("src/base/helper.lua", "return { answer = 42 }");
  dir.Write("src/ui/panel.lua", "return { name = 'panel' }");
  WriteMain("function main() answer = require('helper').answer panel = require('ui.panel').name end");
  Start();
  EXPECT_EQ(Global<int>("answer"), 42);
  EXPECT_EQ(Global<std::string>("panel"), "panel");
}

TEST_F(LuaManagerStart, RunWritesTheStatusBetweenBanners) {
  host->Run();
  auto banners = LinesContaining(std::string(vorn::LuaManager::kBanner));
  EXPECT_EQ(banners.size(), 2u);
}

TEST_F(LuaManagerStart, PrintGoesToTheEngineLog) {
  WriteMain("function main() print('hello', 1, nil, true) end");
  Start();
  EXPECT_EQ(LinesContaining("hello\t1\tnil\ttrue").size(), 1u);
}

}  // namespace
}  // namespace vorn_test
