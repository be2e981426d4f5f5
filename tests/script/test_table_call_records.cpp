// What a call by name reads is kept in the host's id index beside each
// binding; every change that must reach the next call does.

#include <functional>
#include <string>
#include <vector>

#include "lbind/lbind.h"
#include "lua_host_fixture.h"
#include "script/lua_manager.h"

namespace vorn_test {
namespace {

using vorn::LuaManager;

class TableCallRecordTest : public LuaHostFixture {
 protected:
  TableCallRecordTest() {
    WriteMain("function main() end");
    Start();
    forwarder = &engine.CreateGameObject("Object").AddComponent<Forwarder>();
    lua().SetGlobal("bind", std::function<void(std::string, bool)>([this](std::string table, bool is_static) {
      Bind(table, is_static);
    }));
    lua().SetGlobal("unbind", std::function<void()>([this] { LuaManager::RemoveLuaTableByInstanceID(id()); }));
    Run(R"(
      log = {}
      function note(text) log[#log + 1] = text end
    )");
  }

  int32_t id() const { return forwarder->GetInstanceID(); }
  void Bind(const std::string& table, bool is_static = false) {
    LuaManager::AddLuaTableByInstanceID(id(), lua().GetTable(table), std::vector<std::string>{"update", "onEnable"},
                                        is_static);
  }
  void Call(const std::string& function = "update") {
    LuaManager::CallLuaTableFunctionByInstanceID(*forwarder, function);
  }
  std::string Log() {
    Run("joined = table.concat(log, ' ') log = {}");
    return *Global<std::string>("joined");
  }

  Forwarder* forwarder = nullptr;
};

TEST_F(TableCallRecordTest, EveryBindingChangeReachesTheNextCall) {
  Run(R"(
    a = {} function a.update(self) note(self == a and 'a:self' or 'a:plain') end
    b = {} function b.update(self) note(self == b and 'b:self' or 'b:plain') end
    -- Changes made by the called function itself.
    swapping = {} function swapping:update() note('swapping') bind('b', false) end
    leaving = {} function leaving:update() note('leaving') unbind() end
    returning = {}
    function returning.update(self)
      note(self == returning and 'returning:self' or 'returning:plain')
      unbind()
      bind('returning', true)
    end
  )");
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* calls;  // what two calls after the change log
  };
  const Case cases[] = {
      {"another table", [&] { Bind("b"); }, "b:self b:self"},
      {"the same table called plainly", [&] { Bind("a", true); }, "a:plain a:plain"},
      {"unbound", [&] { LuaManager::RemoveLuaTableByInstanceID(id()); }, ""},
      {"a null table", [&] { LuaManager::AddLuaTableByInstanceID(id(), {}, std::nullopt, false); }, ""},
      {"rebinds inside its call", [&] { Bind("swapping"); }, "swapping b:self"},
      {"unbinds inside its call", [&] { Bind("leaving"); }, "leaving"},
      {"unbinds and rebinds itself plainly", [&] { Bind("returning"); }, "returning:self returning:plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bind("a");
    Call();
    EXPECT_EQ(Log(), "a:self");
    c.change();
    Call();
    Call();
    EXPECT_EQ(Log(), c.calls);
  }
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
}

TEST_F(TableCallRecordTest, TheErrorCountAndTheLimitAreReadAtEveryCall) {
  Run(R"(
    t = {}
    function t:update() note('update') error('boom') end
    function t:onEnable() note('onEnable') end
  )");
  Bind("t");
  for (int i = 0; i < 4; ++i) Call();
  Call("onEnable");
  EXPECT_EQ(Log(), "update update");
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 2);
  // A higher limit lets the object's calls through again, up to it.
  host->maxErrorNums = 3;
  Call("onEnable");
  Call();
  Call();
  Call("onEnable");
  EXPECT_EQ(Log(), "onEnable update");
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 3);
  // Rebinding keeps the count; a new start clears it.
  Bind("t");
  Call("onEnable");
  EXPECT_EQ(Log(), "");
  Start();
  Run("log = {} t = {} function t:update() log[#log + 1] = 'fresh' end");
  Bind("t");
  Call();
  EXPECT_EQ(Log(), "fresh");
}

// A failure inside a call that has rebound its own id counts for the id and
// reaches the binding found after the call.
TEST_F(TableCallRecordTest, AFailureAfterRebindingCountsForTheNewBinding) {
  Run(R"(
    b = {} function b:update() note('b') end
    a = {} function a:update() note('a') bind('b', false) error('a failed') end
  )");
  host->maxErrorNums = 1;
  Bind("a");
  Call();
  Call();
  EXPECT_EQ(Log(), "a");
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 1);
  ASSERT_NE(LuaManager::GetLuaTableByInstanceID(id()), nullptr);
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(id())->errorTimes(), 1);
}

TEST_F(TableCallRecordTest, ATableOfAnotherStateIsNeverCalled) {
  // Another state that is still open.
  lbind::State other;
  ASSERT_TRUE(other.DoString("called = false t = {} function t:update() called = true end", "=other"));
  LuaManager::AddLuaTableByInstanceID(id(), other.GetTable("t"), std::vector<std::string>{"update"}, false);
  Call();
  EXPECT_EQ(other.GetGlobal<bool>("called"), false);

  // An earlier state of the host, bound with declared names.
  Run("t = {} function t:update() note('old') end");
  lbind::TableRef old = lua().GetTable("t");
  Start();
  Run("log = {}");
  LuaManager::AddLuaTableByInstanceID(id(), std::move(old), std::vector<std::string>{"update"}, false);
  Call();
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
}

TEST_F(TableCallRecordTest, AClosedStateIsNotCalled) {
  Run("t = {} function t:update() note('update') end");
  Bind("t");
  Call();
  EXPECT_EQ(Log(), "update");
  lua().Close();
  Call();
  EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
}

// Records move with their bindings when the index grows and when entries
// are removed around them.
TEST_F(TableCallRecordTest, EachObjectReachesItsOwnTableWhileTheIndexGrowsAndShrinks) {
  Run(R"(
    hits = {}
    function make(i) local t = {} function t:update() hits[i] = (hits[i] or 0) + 1 end return t end
  )");
  std::vector<Forwarder*> objects;
  for (int i = 1; i <= 200; ++i) {
    objects.push_back(&engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<Forwarder>());
    Run("made = make(" + std::to_string(i) + ")");
    LuaManager::AddLuaTableByInstanceID(objects.back()->GetInstanceID(), lua().GetTable("made"),
                                        std::vector<std::string>{"update"}, false);
    // The first objects are called while later ones are still being added.
    LuaManager::CallLuaTableFunctionByInstanceID(*objects.front(), "update");
  }
  for (size_t i = 0; i < objects.size(); i += 3) LuaManager::RemoveLuaTableByInstanceID(objects[i]->GetInstanceID());
  for (Forwarder* object : objects) LuaManager::CallLuaTableFunctionByInstanceID(*object, "update");
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    Run("n = hits[" + std::to_string(i + 1) + "] or 0");
    const int expected = (i == 0 ? 200 : 0) + (i % 3 == 0 ? 0 : 1);
    EXPECT_EQ(Global<int>("n"), expected);
  }
}

// A binding whose lookups failed when it was made fills its cache in its
// first call; that lookup code may fail again, unbind or rebind the object.
TEST_F(TableCallRecordTest, LookupCodeThatFailsUnbindsOrRebindsDuringTheFirstCall) {
  Run(R"(
    plain = {} function plain:update() note('plain') end
    function lookup()
      return setmetatable({}, {__index = function(_, name)
        note('look:' .. name)
        if mode == 'fail' then error('no lookup') end
        if mode == 'unbind' then unbind() elseif mode == 'rebind' then bind('plain', false) end
        if name == 'update' then return function() note('looked-up') end end
      end})
    end
  )");
  struct Case {
    const char* mode;   // of the lookups in the first call
    const char* first;  // what the first call logs
    const char* next;   // and the call after it
    int errors;         // counted for the object
  };
  const Case cases[] = {
      {"fail", "look:update", "look:update", 2},
      {"unbind", "look:update look:onEnable look:update looked-up", "", 0},
      {"rebind", "look:update look:onEnable look:update looked-up", "plain", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    forwarder = &engine.CreateGameObject(c.mode).AddComponent<Forwarder>();  // no errors counted yet
    Run("mode = 'fail' made = lookup()");
    Bind("made");
    EXPECT_EQ(Log(), "look:update");  // the failed fill while binding
    EXPECT_EQ(LuaManager::GetErrorTimes(id()), 0);
    Run(std::string("mode = '") + c.mode + "'");
    Call();
    EXPECT_EQ(Log(), c.first);
    Call();
    EXPECT_EQ(Log(), c.next);
    EXPECT_EQ(LuaManager::GetErrorTimes(id()), c.errors);
  }
  EXPECT_TRUE(engine_log.Contains("no lookup"));
}

// The field is looked up at call time through the table's metatables: a
// chain of __index tables and an __index function find it as Lua does, and
// an __index that raises (a strict table asked for a name it lacks) is the
// call's error, never an exception through the host.
TEST_F(TableCallRecordTest, CallTimeLookupsFollowTheChainAndTheirErrorsAreTheCallsOwn) {
  Run(R"(
    Base = {} function Base:update() note('base') end
    Middle = setmetatable({}, {__index = Base})
    chained = setmetatable({}, {__index = Middle})
    computed = setmetatable({}, {__index = function(_, name)
      if name == 'update' then return function() note('computed') end end
    end})
    -- Strict once made: the binding's own lookups pass, the calls' raise.
    strict = setmetatable({}, {__index = function(_, name) if strict_on then error('no field ' .. name) end end})
    deep = setmetatable({}, {__index = chained})
  )");
  struct Case {
    const char* table;
    const char* function;
    const char* log;
    int errors;
  };
  const Case cases[] = {
      {"chained", "update", "base", 0},    {"deep", "update", "base", 0},
      {"chained", "onEnable", "", 0},      {"computed", "update", "computed", 0},
      {"computed", "onEnable", "", 0},     {"strict", "update", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.function);
    forwarder = &engine.CreateGameObject(c.table).AddComponent<Forwarder>();
    Run("strict_on = false");
    Bind(c.table);
    Run("strict_on = true");
    Log();  // what binding's own lookups noted
    Call(c.function);
    Call(c.function);
    EXPECT_EQ(Log(), c.log[0] ? std::string(c.log) + " " + c.log : "");
    EXPECT_EQ(LuaManager::GetErrorTimes(id()), 2 * c.errors);
  }
  EXPECT_TRUE(engine_log.Contains("no field update"));
  Run("top_ok = true");  // the state still runs
}

}  // namespace
}  // namespace vorn_test
