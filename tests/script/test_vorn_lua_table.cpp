/*
 * Binds Lua tables to the instance ID of a Forwarder component and calls their functions through
 * LuaManager's static methods, then reads the outcome back from Lua globals, log lines and error
 * counts. The fixture builds a Root/Child object pair with the forwarder on the child, so a test
 * needs only Run, Bind and Call. Bind must come after the Run that creates the table, since it
 * looks the table up by its global name. Tests that call Start again must also run their script
 * and bind again.
 */
#include "script/vorn_lua_table.h"

#include <functional>
#include <string>
#include <vector>

#include "lbind/lbind.h"
#include "lua_host_fixture.h"
#include "script/lua_manager.h"
#include "support/lua_registry.h"

namespace vorn_test {
namespace {

using vorn::LuaManager;

class VornLuaTableTest : public LuaHostFixture {
 protected:
  VornLuaTableTest() {
    WriteMain("function main() end");
    Start();
    parent = &engine.CreateGameObject("Root");
    child = &engine.CreateGameObject("Child");
    // The parent link gives the child the path "Root/Child", which the log tests search for.
    child->transform().SetParent(&parent->transform());
    forwarder = &child->AddComponent<Forwarder>();
  }

  // Bindings and error counts are both looked up by this ID.
  int32_t id() const { return forwarder->GetInstanceID(); }
  void Bind(const std::string& table, vorn::VornLuaTable::Names names, bool is_static = false) {
    // A `names` of nullopt declares no names, which is a different case from an empty list.
    LuaManager::AddLuaTableByInstanceID(id(), lua().GetTable(table), std::move(names), is_static);
  }
  void Call(const std::string& function, std::vector<lbind::Value> args = {}) {
    LuaManager::CallLuaTableFunctionByInstanceID(*forwarder, function, args);
  }
  // The qualifier is required: inside the class the plain name finds this one-argument member and
  // hides the namespace function.
  int RegistryRefsTo(const char* name) { return vorn_test::RegistryRefsTo(lua().lua(), name); }

  kiln::GameObject* parent = nullptr;
  kiln::GameObject* child = nullptr;
  Forwarder* forwarder = nullptr;
};

TEST_F(VornLuaTableTest, TwoFailuresAreLoggedThenTheObjectIsSkippedUntilLuaStartsAgain) {
  Run(R"(
    calls = 0
    t = {}
    function t:update() calls = calls + 1 error("boom") end
    function t:onEnable() calls = calls + 1 end
  )");
  Bind("t", std::vector<std::string>{"update", "onEnable"});
  ClearLines();
  // The first two calls raise the count to 2. The third update and the onEnable after it are
  // skipped, although onEnable itself never failed, so `calls` stays at 2.
  Call("update");
  Call("update");
  Call("update");
  Call("onEnable");
  EXPECT_EQ(Global<int>("calls"), 2);
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 2);

  auto logged = LinesContaining("go:Root/Child");
  ASSERT_EQ(logged.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const std::string golden =
        "[LuaBehaviourEvent]: [ERROR]go:Root/Child\n"
        "function:update\n"
        "lua_table:not null\n"
        "error_msg:test:4: boom\n"
        "stack traceback:\n"
        "\t[C]: in function 'error'\n"
        "\ttest:4: in function <test:4>\n"
        "error_times:" + std::to_string(i + 1) + "\n"
        "lua_call_has_error:True\n";
    EXPECT_NE(logged[i].find(golden), std::string::npos) << logged[i];
  }

  // Rebinding keeps the count.
  Bind("t", std::vector<std::string>{"update", "onEnable"});
  // The object still has two failures against it, so this call is skipped and `calls` remains 2.
  Call("onEnable");
  EXPECT_EQ(Global<int>("calls"), 2);

  // Starting again clears the failures, so the same object ID can be called once more. The script
  // has to be run again to define `t` and `calls` for the new start.
  Start();
  Run("calls = 0 t = {} function t:update() calls = calls + 1 end");
  Bind("t", std::vector<std::string>{"update"});
  Call("update");
  EXPECT_EQ(Global<int>("calls"), 1);
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
}

TEST_F(VornLuaTableTest, EveryArgumentReachesLuaInStaticAndMethodForm) {
  Run(R"(
    t = {}
    function t.count(...) got_n = select('#', ...) first = (...) end
  )");
  struct Case {
    bool is_static;
    int args;
  };
  const Case cases[] = {{true, 0}, {true, 1}, {true, 3}, {true, 4}, {true, 7},
                        {false, 0}, {false, 1}, {false, 3}, {false, 4}, {false, 7}};
  for (const Case& c : cases) {
    // Each case replaces the previous binding of the same ID, switching between the static and
    // method forms.
    Bind("t", std::vector<std::string>{"count"}, c.is_static);
    std::vector<lbind::Value> args;
    // The values start at 10, so the first argument cannot be mistaken for a count or an index.
    for (int i = 0; i < c.args; ++i) args.emplace_back(i + 10);
    // Resetting first means a call that never reached Lua leaves -1 instead of the previous case's
    // result.
    Run("got_n = -1 first = nil");
    Call("count", args);
    SCOPED_TRACE(testing::Message() << "static " << c.is_static << " args " << c.args);
    // The method form passes the table ahead of the arguments: 3 arguments give 3 in static form
    // and 4 in method form.
    EXPECT_EQ(Global<int>("got_n"), c.args + (c.is_static ? 0 : 1));
    Run("first_is_self = first == t");
    if (!c.is_static) {
      EXPECT_EQ(Global<bool>("first_is_self"), true);
    } else if (c.args > 0) {
      // A static call without arguments leaves `first` nil, so there is no value to compare in
      // that case.
      EXPECT_EQ(Global<int>("first"), 10);
    }
  }
}

TEST_F(VornLuaTableTest, BindingRules) {
  Run(R"(
    hits = {}
    t = {}
    function t:update() hits[#hits + 1] = "update" end
    function t:other() hits[#hits + 1] = "other" end
  )");
  // A declared name the table lacks: cached as empty, nothing runs, nothing counted.
  Bind("t", std::vector<std::string>{"update", "missing"});
  auto* table = LuaManager::GetLuaTableByInstanceID(id());
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->isFunctionInited());
  // The outer optional says whether the name is in the cache, the inner value whether a function
  // was found. "missing" is therefore known but empty.
  ASSERT_TRUE(table->CachedFunction("missing").has_value());
  EXPECT_TRUE(table->CachedFunction("missing")->empty());
  Call("missing");
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
  // An undeclared name is not called once the cache is filled.
  Call("other");
  Call("update");
  Run("n_hits = #hits last_hit = hits[#hits]");
  // Only update added a hit. "missing" had no function to run and "other" exists in the table but
  // was not declared.
  EXPECT_EQ(Global<int>("n_hits"), 1);
  EXPECT_EQ(Global<std::string>("last_hit"), "update");

  // Without declared names every name goes through the table, looked up at call time.
  Bind("t", std::nullopt);
  Call("other");
  // Defined after Bind, so it can only be found by a lookup made at the time of the call.
  Run("function t:late() hits[#hits + 1] = 'late' end");
  Call("late");
  Run("n_hits = #hits last_hit = hits[#hits]");
  // One hit from the earlier binding plus "other" and "late" make 3.
  EXPECT_EQ(Global<int>("n_hits"), 3);
  EXPECT_EQ(Global<std::string>("last_hit"), "late");

  // A null table unbinds.
  LuaManager::AddLuaTableByInstanceID(id(), lbind::TableRef(), std::nullopt, false);
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(id()), nullptr);
}

TEST_F(VornLuaTableTest, MethodsInheritedThroughIndexAreFound) {
  // `panel` has no onEnable of its own and reaches it through the __index of its metatable. A raw
  // lookup would give nil, and the handler would never run.
  Run(R"(
    Panel = {}
    Panel.__index = Panel
    function Panel:onEnable() self.enabled = true end
    panel = setmetatable({}, Panel)
  )");
  Bind("panel", std::vector<std::string>{"onEnable"});
  Call("onEnable");
  // The comparison turns a missing field into false, so the global holds a boolean either way.
  Run("enabled = panel.enabled == true");
  EXPECT_EQ(Global<bool>("enabled"), true);
}

TEST_F(VornLuaTableTest, ATableOfAnEarlierStateIsNeverCalled) {
  Run("t = {} function t:update() end");
  // This reference is taken before the second Start, so it still belongs to the earlier Lua state
  // when it is bound again below.
  lbind::TableRef old = lua().GetTable("t");
  Start();
  Run("called = false");
  // Put the old binding back as a stale map entry would be.
  LuaManager::AddLuaTableByInstanceID(id(), std::move(old), std::nullopt, false);
  Call("update");
  EXPECT_EQ(Global<bool>("called"), false);
  // A skipped call is not a failure, so nothing is added to the count.
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
}

TEST_F(VornLuaTableTest, DisposingReleasesEveryCachedFunction) {
  Run("t = {} function t:update() end function t:lateUpdate() end f = t.update");
  // `f` names the same function as t.update, so its references can still be counted after the
  // binding is removed. The count before binding is the baseline, as other references may exist.
  const int before = RegistryRefsTo("f");
  Bind("t", std::vector<std::string>{"update", "lateUpdate"});
  // The binding caches two functions, but lateUpdate is a different one, so the count for `f`
  // rises by only one.
  EXPECT_EQ(RegistryRefsTo("f"), before + 1);
  LuaManager::RemoveLuaTableByInstanceID(id());
  EXPECT_EQ(RegistryRefsTo("f"), before);
  // Rebinding many times holds no more than one binding's references.
  for (int i = 0; i < 50; ++i) Bind("t", std::vector<std::string>{"update", "lateUpdate"});
  // If replaced bindings kept their references, this would be 50 above the baseline instead of 1.
  EXPECT_EQ(RegistryRefsTo("f"), before + 1);
}

TEST_F(VornLuaTableTest, AfterTheStateClosesATableTouchesNothing) {
  Run("t = {} function t:update() end");
  Bind("t", std::vector<std::string>{"update"});
  host->Destroy();
  // The map is left as it was; its table is dead and the static calls do nothing.
  EXPECT_EQ(LuaManager::Instance(), nullptr);
  Call("update");
  // The entry stays in the map after Destroy, so code walking the map has to expect tables whose
  // state is closed. CheckStateTop reports that by returning false.
  ASSERT_EQ(host->vornLuaTables().size(), 1u);
  EXPECT_FALSE(host->vornLuaTables().begin()->second.CheckStateTop());
}

// The request to get an error back belongs to the call that made it.
TEST_F(VornLuaTableTest, NestedCallsNeitherStealNorLoseTheirErrors) {
  kiln::GameObject& other_object = engine.CreateGameObject("Other");
  // A second component has its own instance ID and so its own error count, which lets the test
  // tell whose failure was recorded.
  Forwarder* other = &other_object.AddComponent<Forwarder>();
  lua().SetGlobal("callOther", std::function<void()>([other] {
    LuaManager::CallLuaTableFunctionByInstanceID(*other, "onDisable");
  }));
  lua().SetGlobal("callGlobal", std::function<void()>([this] { host->CallFunction("failing", {}); }));
  // Calling a:update runs b:onDisable, whose failure is charged to `other`, then the failing
  // global, which is charged to neither object. Control returns to `a` both times, and its own
  // error comes last.
  Run(R"(
    function failing() error("global failed") end
    a = {}
    function a:update()
      callOther()      -- b fails inside; a goes on
      callGlobal()     -- an ordinary call fails; it is only reported
      a_reached_end = true
      error("a failed")
    end
    b = {}
    function b:onDisable() error("b failed") end
  )");
  Bind("a", std::vector<std::string>{"update"});
  LuaManager::AddLuaTableByInstanceID(other->GetInstanceID(), lua().GetTable("b"),
                                      std::vector<std::string>{"onDisable"}, false);
  Call("update");
  EXPECT_EQ(Global<bool>("a_reached_end"), true);
  EXPECT_EQ(LuaManager::GetErrorTimes(other->GetInstanceID()), 1);
  // Exactly one: neither of the two inner failures was added to the outer object's count.
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 1);
  auto a_lines = LinesContaining("function:update");
  ASSERT_EQ(a_lines.size(), 1u);
  // The outer entry must carry its own message and not the text left by an inner failure.
  EXPECT_NE(a_lines[0].find("a failed"), std::string::npos);
  EXPECT_EQ(LinesContaining("function:onDisable").size(), 1u);
}

}  // namespace
}  // namespace vorn_test
