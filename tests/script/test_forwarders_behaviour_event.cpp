#include "script/behaviour_event_forwarder.h"

#include <functional>
#include <string>
#include <vector>

#include "forwarders_fixture.h"
#include "kiln/physics_events.h"
#include "kiln/visibility.h"
#include "script/lua_manager.h"

namespace vorn_test {
namespace {

using kiln::ContactPhase;
using vorn::LuaBehaviourEvent;
using vorn::LuaManager;

// Every declared name records itself, its argument count and first argument.
constexpr const char* kRecorder = R"(
  log = {}
  function record(t, name)
    t[name] = function(self, ...)
      log[#log + 1] = name
      last_self, last_n, last_arg = self, select('#', ...), (...)
    end
  end
  function recorder(names)
    local t = {}
    for _, name in ipairs(names) do record(t, name) end
    return t
  end
  function joined() return table.concat(log, " ") end
)";

class BehaviourEventTest : public ForwardersFixture {
 protected:
  BehaviourEventTest() {
    Run(kRecorder);
    std::string names = "names = {";
    for (const auto& n : LuaBehaviourEvent::LuaFunctionNames()) names += "'" + n + "',";
    Run(names + "}");
    object = &engine.CreateGameObject("Player");
    forwarder = &object->AddComponent<LuaBehaviourEvent>();
    Expose("fwd", forwarder);
  }
  void BindRecorder() { Run("t = recorder(names) fwd.luaTable = t"); }
  std::string Log() {
    Run("__log = joined() log = {}");
    return Str("__log");
  }

  kiln::GameObject* object = nullptr;
  LuaBehaviourEvent* forwarder = nullptr;
};

TEST_F(BehaviourEventTest, DeclaresTheTwentyOneNamesInTheirOrder) {
  const std::vector<std::string> expected = {
      "onEnable",           "start",           "update",          "fixedUpdate",       "lateUpdate",
      "onDisable",          "onDestroy",       "onBecameVisible", "onBecameInvisible", "onCollisionEnter",
      "onCollisionStay",    "onCollisionExit", "onCollisionEnter2D", "onCollisionStay2D", "onCollisionExit2D",
      "onTriggerEnter",     "onTriggerStay",   "onTriggerExit",   "onTriggerEnter2D",  "onTriggerStay2D",
      "onTriggerExit2D"};
  EXPECT_EQ(LuaBehaviourEvent::LuaFunctionNames(), expected);
}

TEST_F(BehaviourEventTest, EachEngineEventCallsItsFunctionWithItsArguments) {
  kiln::GameObject& other_object = engine.CreateGameObject("Wall");
  auto& other = other_object.AddComponent<kiln::Collider>();
  auto& other2d = other_object.AddComponent<kiln::Collider2D>();
  auto& mine = object->AddComponent<kiln::Collider>();
  auto& mine2d = object->AddComponent<kiln::Collider2D>();
  Expose("other", &other);
  Expose("other2d", &other2d);
  Expose("other_go", &other_object);
  Expose("mine", &mine);
  Expose("mine2d", &mine2d);

  kiln::Collision hit;
  hit.collider = &other;
  hit.relativeVelocity = {1, 2, 3};
  hit.impulse = {0, 4, 0};
  hit.contacts.push_back({{0.5f, 1, 0}, {0, 1, 0}, -0.25f, &mine, &other});
  kiln::Collision2D hit2d;
  hit2d.collider = &other2d;
  hit2d.otherCollider = &mine2d;
  hit2d.relativeVelocity = {-1, 0.5f};
  hit2d.contacts.push_back({{2, 3}, {1, 0}, 0.125f, &mine2d, &other2d});
  hit2d.contacts.push_back({{2, 4}, {1, 0}, 0.0f, &mine2d, &other2d});

  const std::string no_args = "last_n == 0";
  const std::string collision =
      "last_n == 1 and last_arg.collider == other and last_arg.gameObject == other_go"
      " and last_arg.contactCount == 1 and last_arg.contacts[1].thisCollider == mine"
      " and last_arg.contacts[1].otherCollider == other and last_arg.contacts[1].separation == -0.25"
      " and last_arg.contacts[1].point.x == 0.5 and last_arg.relativeVelocity.z == 3 and last_arg.impulse.y == 4";
  const std::string collision2d =
      "last_n == 1 and last_arg.collider == other2d and last_arg.otherCollider == mine2d"
      " and last_arg.gameObject == other_go and last_arg.contactCount == 2 and #last_arg.contacts == 2"
      " and last_arg.contacts[2].point.y == 4 and last_arg.contacts[1].separation == 0.125"
      " and last_arg.relativeVelocity.x == -1";
  struct Case {
    const char* function;
    std::function<void()> fire;
    std::string arguments;  // a Lua condition on the call
  };
  const Case cases[] = {
      {"onBecameVisible", [&] { kiln::Visibility::SendBecameVisible(*object); }, no_args},
      {"onBecameInvisible", [&] { kiln::Visibility::SendBecameInvisible(*object); }, no_args},
      {"onCollisionEnter", [&] { kiln::PhysicsEvents::SendCollision(*object, ContactPhase::Enter, hit); }, collision},
      {"onCollisionStay", [&] { kiln::PhysicsEvents::SendCollision(*object, ContactPhase::Stay, hit); }, collision},
      {"onCollisionExit", [&] { kiln::PhysicsEvents::SendCollision(*object, ContactPhase::Exit, hit); }, collision},
      {"onCollisionEnter2D", [&] { kiln::PhysicsEvents::SendCollision2D(*object, ContactPhase::Enter, hit2d); },
       collision2d},
      {"onCollisionStay2D", [&] { kiln::PhysicsEvents::SendCollision2D(*object, ContactPhase::Stay, hit2d); },
       collision2d},
      {"onCollisionExit2D", [&] { kiln::PhysicsEvents::SendCollision2D(*object, ContactPhase::Exit, hit2d); },
       collision2d},
      {"onTriggerEnter", [&] { kiln::PhysicsEvents::SendTrigger(*object, ContactPhase::Enter, &other); },
       "last_n == 1 and last_arg == other"},
      {"onTriggerStay", [&] { kiln::PhysicsEvents::SendTrigger(*object, ContactPhase::Stay, &other); },
       "last_n == 1 and last_arg == other"},
      {"onTriggerExit", [&] { kiln::PhysicsEvents::SendTrigger(*object, ContactPhase::Exit, &other); },
       "last_n == 1 and last_arg == other"},
      {"onTriggerEnter2D", [&] { kiln::PhysicsEvents::SendTrigger2D(*object, ContactPhase::Enter, &other2d); },
       "last_n == 1 and last_arg == other2d"},
      {"onTriggerStay2D", [&] { kiln::PhysicsEvents::SendTrigger2D(*object, ContactPhase::Stay, &other2d); },
       "last_n == 1 and last_arg == other2d"},
      {"onTriggerExit2D", [&] { kiln::PhysicsEvents::SendTrigger2D(*object, ContactPhase::Exit, &other2d); },
       "last_n == 1 and last_arg == other2d"},
      {"onDisable", [&] { forwarder->set_enabled(false); }, no_args},
      {"onEnable", [&] { forwarder->set_enabled(true); }, no_args},
  };
  BindRecorder();
  Step();  // start and the first frame's events out of the way
  Log();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    Run("last_self, last_n, last_arg = nil, nil, nil");
    c.fire();
    EXPECT_EQ(Log(), c.function);
    EXPECT_TRUE(Check("last_self == t")) << "called as a method";
    EXPECT_TRUE(Check(c.arguments));
  }
  EXPECT_EQ(LuaManager::GetErrorTimes(forwarder->GetInstanceID()), 0);
}

TEST_F(BehaviourEventTest, FollowsTheEngineLifecycleAndUnbindsWhenDestroyed) {
  kiln::GameObject& sleeper = engine.CreateGameObject("Sleeper");
  sleeper.SetActive(false);
  auto& late = sleeper.AddComponent<LuaBehaviourEvent>();
  Expose("late", &late);
  Run("t = recorder(names) late.luaTable = t");
  sleeper.SetActive(true);
  engine.step(0.02);  // one fixed step per frame
  engine.step(0.02);
  late.set_enabled(false);
  late.set_enabled(true);
  const int32_t id = late.GetInstanceID();
  engine.Destroy(&sleeper);
  engine.step(0.02);
  EXPECT_EQ(Log(),
            "onEnable start fixedUpdate update lateUpdate fixedUpdate update lateUpdate onDisable onEnable "
            "fixedUpdate update lateUpdate onDisable onDestroy");
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(id), nullptr);
}

TEST_F(BehaviourEventTest, ATableWithOnlyUpdateGetsItEveryFrameAndTheRestIsSkippedSilently) {
  Run("updates = 0 t = {} function t:update() updates = updates + 1 end fwd.luaTable = t");
  kiln::GameObject& other_object = engine.CreateGameObject("Wall");
  auto& other = other_object.AddComponent<kiln::Collider>();
  ClearLines();
  for (int i = 0; i < 5; ++i) {
    Step();
    kiln::PhysicsEvents::SendTrigger(*object, ContactPhase::Stay, &other);
    kiln::Visibility::SendBecameVisible(*object);
  }
  forwarder->set_enabled(false);
  EXPECT_EQ(Int("updates"), 5);
  EXPECT_EQ(LuaManager::GetErrorTimes(forwarder->GetInstanceID()), 0);
  EXPECT_TRUE(LinesContaining("LuaBehaviourEvent").empty());
}

TEST_F(BehaviourEventTest, CallLuaFunctionReachesDeclaredNamesOnly) {
  BindRecorder();
  Run("t.custom = function() log[#log + 1] = 'custom' end");
  forwarder->CallLuaFunction("custom");
  forwarder->CallLuaFunction("update");
  const std::vector<lbind::Value> args = {7, "x"};
  forwarder->CallLuaFunction("onTriggerEnter", args);
  EXPECT_EQ(Log(), "update onTriggerEnter");
  EXPECT_TRUE(Check("last_n == 2 and last_arg == 7"));
}

TEST_F(BehaviourEventTest, ErrorsStopOnlyTheFailingForwarderAfterTwo) {
  auto& second = object->AddComponent<LuaBehaviourEvent>();
  Expose("second", &second);
  Run(R"(
    bad_calls, good_calls = 0, 0
    bad = {} function bad:update() bad_calls = bad_calls + 1 error("broken") end
    good = {} function good:update() good_calls = good_calls + 1 end
    fwd.luaTable = bad
    second.luaTable = good
  )");
  ClearLines();
  Step(4);
  EXPECT_EQ(Int("bad_calls"), 2);
  EXPECT_EQ(Int("good_calls"), 4);
  EXPECT_EQ(LuaManager::GetErrorTimes(forwarder->GetInstanceID()), 2);
  EXPECT_EQ(LuaManager::GetErrorTimes(second.GetInstanceID()), 0);
  EXPECT_EQ(LinesContaining("go:Player\nfunction:update").size(), 2u);
}

TEST_F(BehaviourEventTest, ARestartDropsTheBindingAndTheOldTableIsNeverCalled) {
  BindRecorder();
  const int32_t id = forwarder->GetInstanceID();
  ASSERT_NE(LuaManager::GetLuaTableByInstanceID(id), nullptr);
  Start();  // the application restarts Lua
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(id), nullptr);
  EXPECT_TRUE(forwarder->luaTable().empty());
  Step(2);
  kiln::Visibility::SendBecameVisible(*object);
  // The new state starts clean and can bind the same forwarder again.
  Run(kRecorder);
  Expose("fwd", forwarder);
  Run("t = recorder({'update'}) fwd.luaTable = t");
  Step();
  EXPECT_EQ(Log(), "update");
}

TEST_F(BehaviourEventTest, ScriptsBindReadAndUnbindThroughLuaTable) {
  Run("t = recorder(names) fwd.luaTable = t same = fwd.luaTable == t");
  EXPECT_TRUE(Bool("same"));
  // isStatic is read when binding: a later change leaves the binding as it was.
  Run("fwd.isStatic = true");
  EXPECT_TRUE(forwarder->isStatic);
  forwarder->CallLuaFunction("update");
  EXPECT_TRUE(Check("last_self == t"));
  Run("fwd.luaTable = t");
  forwarder->CallLuaFunction("update");
  EXPECT_TRUE(Check("last_self == nil and last_n == 0"));
  Run("fwd.luaTable = nil unbound = fwd.luaTable == nil");
  EXPECT_TRUE(Bool("unbound"));
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(forwarder->GetInstanceID()), nullptr);
}

// Forwarders keep what they found beside themselves; a change made by the
// called function itself must still be seen by the very next event.
TEST_F(BehaviourEventTest, ABindingChangedInsideItsOwnCallHoldsFromTheNextEvent) {
  Run(R"(
    calls = {}
    second = {} function second:update() calls[#calls + 1] = 'second' end
    first = {} function first:update() calls[#calls + 1] = 'first' fwd.luaTable = second end
    fwd.luaTable = first
  )");
  Step(2);
  // Looked up at call time: a function replaced after binding is the one called.
  Run("function second:update() calls[#calls + 1] = 'replaced' fwd.luaTable = nil end");
  Step(2);
  Run("seq = table.concat(calls, ' ')");
  EXPECT_EQ(Str("seq"), "first second replaced");
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(forwarder->GetInstanceID()), nullptr);
}

// The forwarder's id bound straight through the host, with a list of its own:
// that list, not the kind's, decides which events reach the table.
TEST_F(BehaviourEventTest, AHostBindingWithOtherNamesDecidesWhichEventsReachTheTable) {
  Run("t = recorder(names)");
  LuaManager::AddLuaTableByInstanceID(forwarder->GetInstanceID(), lua().GetTable("t"),
                                      std::vector<std::string>{"lateUpdate"}, false);
  engine.step(0.02);  // one fixed step per frame
  engine.step(0.02);
  EXPECT_EQ(Log(), "lateUpdate lateUpdate");
  BindRecorder();
  engine.step(0.02);
  EXPECT_EQ(Log(), "fixedUpdate update lateUpdate");
}

TEST_F(BehaviourEventTest, CanBeAddedByTypeName) {
  kiln::Component* added = object->AddComponent("LuaBehaviourEvent");
  ASSERT_NE(added, nullptr);
  EXPECT_NE(dynamic_cast<LuaBehaviourEvent*>(added), nullptr);
  EXPECT_NE(added->GetInstanceID(), forwarder->GetInstanceID());
}

}  // namespace
}  // namespace vorn_test
