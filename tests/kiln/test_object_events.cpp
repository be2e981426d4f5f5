// The injected object events: visibility, contacts and triggers, animation
// events, and the particle system's main module.
#include "kiln/physics_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kiln/animation_events.h"
#include "kiln/engine.h"
#include "kiln/particle_system.h"
#include "kiln/visibility.h"
#include "support/log_capture.h"

namespace {

using kiln::ContactPhase;
using Log = std::vector<std::string>;

// Writes each event it hears to a Log as the object's name, a colon and the event. It overrides
// only some callbacks, so a phase it leaves out, such as a collision's Stay, adds no line.
class Listener : public kiln::Behaviour, public kiln::PhysicsEventReceiver {
 public:
  explicit Listener(Log& log) : log(&log) {}
  // Borrowed from the test. It must be alive whenever an event is sent, because Note writes
  // through it.
  Log* log;
  bool throw_on_visible = false;
  std::function<void()> before_note;  // runs once, inside the next callback

 protected:
  void OnBecameVisible() override {
    // Logged before the throw, so the event is on record even when the callback fails.
    Note("Visible");
    if (throw_on_visible) throw std::runtime_error("bad visible");
  }
  void OnBecameInvisible() override { Note("Invisible"); }
  void OnCollisionEnter(const kiln::Collision& c) override {
    // The collider may have died since the record was made, so a missing object is written as
    // "null". A hit on Wall with two contacts gives "CollisionEnter:Wall:2".
    Note("CollisionEnter:" + (c.gameObject() ? c.gameObject()->name() : std::string("null")) + ":" +
         std::to_string(c.contactCount()));
  }
  void OnCollisionExit2D(const kiln::Collision2D& c) override { Note("CollisionExit2D:" + c.gameObject()->name()); }
  void OnTriggerStay(kiln::Collider& other) override { Note("TriggerStay:" + other.gameObject().name()); }
  void OnTriggerEnter2D(kiln::Collider2D& other) override { Note("TriggerEnter2D:" + other.gameObject().name()); }

 private:
  void Note(const std::string& what) {
    // The exchange empties the member before the hook runs, so the hook can't fire twice, and the
    // function itself lives on as a temporary until the call ends. The next line still reads
    // gameObject() and log, so this component must outlive a hook that destroys its object.
    if (before_note) std::exchange(before_note, nullptr)();
    log->push_back(gameObject().name() + ":" + what);
  }
};

// Sets up a Ball that listens and a Wall that carries a 3D and a 2D collider. Tests call the Send
// functions directly, so no physics step or rendering is involved.
class ObjectEventsTest : public ::testing::Test {
 protected:
  ObjectEventsTest() {
    engine.debug().set_console(nullptr);
    target = &engine.CreateGameObject("Ball");
    listener = &target->AddComponent<Listener>(log);
    other = &engine.CreateGameObject("Wall");
    wall = &other->AddComponent<kiln::Collider>();
    wall2d = &other->AddComponent<kiln::Collider2D>();
  }

  // Declared before messages, whose initializer needs it, and therefore also destroyed after it.
  kiln::Engine engine;
  Log log;
  vorn_test::LogCapture messages{engine};
  kiln::GameObject* target = nullptr;
  Listener* listener = nullptr;
  kiln::GameObject* other = nullptr;
  kiln::Collider* wall = nullptr;
  kiln::Collider2D* wall2d = nullptr;
};

TEST_F(ObjectEventsTest, EventsReachTheObjectsReceiversEvenWhenDisabled) {
  kiln::Collision hit;
  hit.collider = wall;
  // Default contacts will do, since only their number reaches the log.
  hit.contacts.resize(2);
  kiln::Collision2D hit2d;
  hit2d.collider = wall2d;
  kiln::Visibility::SendBecameVisible(*target);
  kiln::PhysicsEvents::SendCollision(*target, ContactPhase::Enter, hit);
  kiln::PhysicsEvents::SendCollision(*target, ContactPhase::Stay, hit);  // not overridden: nothing
  listener->set_enabled(false);  // contacts still reach a disabled behaviour
  kiln::PhysicsEvents::SendCollision2D(*target, ContactPhase::Exit, hit2d);
  kiln::PhysicsEvents::SendTrigger(*target, ContactPhase::Stay, wall);
  kiln::PhysicsEvents::SendTrigger2D(*target, ContactPhase::Enter, wall2d);
  kiln::Visibility::SendBecameInvisible(*target);
  // Seven sends leave six lines, in the order sent. The last four came after the listener was
  // disabled, the visibility event among them.
  EXPECT_EQ(log, (Log{"Ball:Visible", "Ball:CollisionEnter:Wall:2", "Ball:CollisionExit2D:Wall",
                      "Ball:TriggerStay:Wall", "Ball:TriggerEnter2D:Wall", "Ball:Invisible"}));
}

TEST_F(ObjectEventsTest, InactiveObjectsAndDeadCollidersAreNotReported) {
  target->SetActive(false);
  kiln::Visibility::SendBecameVisible(*target);
  kiln::PhysicsEvents::SendTrigger(*target, ContactPhase::Stay, wall);
  target->SetActive(true);
  // Trigger callbacks take the collider by reference, so there is nothing to pass for null and the
  // event is dropped.
  kiln::PhysicsEvents::SendTrigger(*target, ContactPhase::Stay, nullptr);
  kiln::Collision stale;
  stale.collider = wall;
  engine.DestroyImmediate(wall);  // the record's handle reads as null now
  // A collision is passed as a whole record, so it is still delivered with a dead collider; its
  // contact list was never filled, hence the 0.
  kiln::PhysicsEvents::SendCollision(*target, ContactPhase::Enter, stale);
  EXPECT_EQ(log, (Log{"Ball:CollisionEnter:null:0"}));
}

TEST_F(ObjectEventsTest, AThrowingReceiverIsLoggedAndOthersStillHear) {
  listener->throw_on_visible = true;
  Log second_log;
  // Added after the throwing listener, so its turn comes later and it hears the event only if the
  // exception is caught for each receiver separately.
  target->AddComponent<Listener>(second_log);
  kiln::Visibility::SendBecameVisible(*target);
  EXPECT_EQ(second_log, Log{"Ball:Visible"});
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("OnBecameVisible: bad visible"), std::string::npos);
}

// The receiver is still inside its callback when its object dies; freeing it
// there was a use after free (the address sanitizer sees it).
TEST_F(ObjectEventsTest, AReceiverMayDestroyItsObjectImmediately) {
  struct Case {
    const char* event;
    std::function<void(kiln::GameObject&)> send;
  };
  kiln::Collision hit;
  hit.collider = wall;
  const Case cases[] = {
      {"Visible", [](kiln::GameObject& go) { kiln::Visibility::SendBecameVisible(go); }},
      {"CollisionEnter:Wall:0",
       [&](kiln::GameObject& go) { kiln::PhysicsEvents::SendCollision(go, ContactPhase::Enter, hit); }},
  };
  for (const auto& c : cases) {
    kiln::GameObject& doomed = engine.CreateGameObject("Doomed");
    // The handle can still be asked after the object is destroyed, when the plain reference must
    // no longer be used.
    kiln::Ref<kiln::GameObject> handle(&doomed);
    Log first, second;
    // Only the first listener gets the hook. It destroys the object midway through its own
    // callback and must still be able to finish its line.
    doomed.AddComponent<Listener>(first).before_note = [&] { engine.DestroyImmediate(&doomed); };
    doomed.AddComponent<Listener>(second);
    c.send(doomed);
    EXPECT_EQ(first, Log{std::string("Doomed:") + c.event}) << c.event;
    EXPECT_TRUE(second.empty()) << c.event;  // died before its turn
    EXPECT_FALSE(handle) << c.event;
  }
  engine.step(0.016);  // frees what died outside a frame
}

TEST_F(ObjectEventsTest, AnimationEventsGoByFunctionName) {
  std::vector<std::string> got;
  // The handler takes text, so the event's stringParameter arrives as its argument.
  target->AddMessageHandler(*listener, "OnStep", [&](const std::string& text) { got.push_back(text); });
  EXPECT_TRUE(kiln::AnimationEvents::Fire(*target, {.functionName = "OnStep", .stringParameter = "left"}));
  // Nobody handles OnJump: Fire returns false and logs a message naming both the event and the
  // object.
  EXPECT_FALSE(kiln::AnimationEvents::Fire(*target, {.functionName = "OnJump"}));
  EXPECT_EQ(got, std::vector<std::string>{"left"});
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "AnimationEvent 'OnJump' on object 'Ball' has no receiver!");
}

TEST_F(ObjectEventsTest, ParticleSystemsAndCollidersAreAddedByTypeName) {
  // The cast shows that the name produced the right type; a null from AddComponent would fail the
  // check as well.
  EXPECT_NE(dynamic_cast<kiln::Collider*>(other->AddComponent("Collider")), nullptr);
  EXPECT_NE(dynamic_cast<kiln::Collider2D*>(other->AddComponent("Collider2D")), nullptr);
  auto* added = dynamic_cast<kiln::ParticleSystem*>(target->AddComponent("ParticleSystem"));
  ASSERT_NE(added, nullptr);
  auto& system = *added;
  EXPECT_EQ(system.main().duration, 5.0f);
  EXPECT_TRUE(system.main().loop);
  // The write must reach the component itself. A copy returned by main() would leave 5 for the
  // separate lookup on the next line.
  system.main().duration = 1.5f;
  EXPECT_EQ(target->GetComponent<kiln::ParticleSystem>()->main().duration, 1.5f);
}

}  // namespace
