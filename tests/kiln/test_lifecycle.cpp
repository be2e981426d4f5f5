/*
 * Pins down the order of lifecycle callbacks and the lifetime of engine objects. Recorder and the
 * single-phase behaviours append "name:Callback" to a shared log, and the Lifecycle fixture runs
 * frames and compares whole logs, so a missing, extra or misplaced callback fails a test. A frame
 * runs pending Starts, then fixed steps, Update, LateUpdate and last the deferred destroys, each
 * phase going through all its behaviours before the next begins. The EngineObjects tests cover
 * handles, ids, the destroyed count and when memory is freed.
 */
#include "kiln/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes every callback it gets as "name:Callback"; `on_update` lets a test
// act in the middle of a frame.
class Recorder : public kiln::Behaviour {
 public:
  explicit Recorder(Log& log) : log(&log) {}
  Log* log;
  std::function<void()> on_update;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    // The hook is taken out before it runs, so it acts in one frame only and may destroy objects
    // or set a new hook without disturbing the function being called.
    if (on_update) std::exchange(on_update, nullptr)();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
};

class Lifecycle : public ::testing::Test {
 protected:
  Recorder& Make(const std::string& name, bool active = true) {
    kiln::GameObject& go = engine.CreateGameObject(name);
    // Must come before AddComponent: on an active object Awake and OnEnable run as the component
    // is added, and the tests of inactive objects expect neither.
    if (!active) go.SetActive(false);
    return go.AddComponent<Recorder>(log);
  }
  // One frame with exactly one fixed step.
  Log Frame() {
    log.clear();
    // A step of exactly the fixed delta fills the accumulator once and leaves nothing over, so
    // every Frame has one FixedUpdate.
    engine.step(engine.time().fixedDeltaTime());
    return log;
  }

  Log log;  // outlives the engine, whose teardown still reports
  kiln::Engine engine;
};

TEST_F(Lifecycle, OrderedCallbacksThroughActivationAndDestruction) {
  Recorder& a = Make("a");
  Recorder& b = Make("b", /*active=*/false);
  Make("c");
  Recorder& d = Make("d");
  // An inactive object is not awoken until it is activated.
  EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable", "d:Awake", "d:OnEnable"}));

  // Starts all come before the first FixedUpdate, though Awake and OnEnable already ran when the
  // components were made. The inactive b is in none of the phases.
  EXPECT_EQ(Frame(), (Log{"a:Start", "c:Start", "d:Start",                            //
                          "a:FixedUpdate", "c:FixedUpdate", "d:FixedUpdate",          //
                          "a:Update", "c:Update", "d:Update",                         //
                          "a:LateUpdate", "c:LateUpdate", "d:LateUpdate"}));

  // In the middle of a's Update: b is activated (awake and enabled at once,
  // started next frame before its first Update), c is destroyed (it finishes
  // this frame), d is destroyed immediately (no more callbacks this frame).
  a.on_update = [&] {
    b.gameObject().SetActive(true);
    // Destroy only marks c, so c still gets its Update and LateUpdate, and its OnDisable and
    // OnDestroy close the frame.
    engine.Destroy(&engine.Find("c")->transform().gameObject());
    // d comes after a in the list being walked, so this removes an entry the Update phase has not
    // reached yet. The walk has to skip it and still get to c.
    engine.DestroyImmediate(&d.gameObject());
  };
  EXPECT_EQ(Frame(), (Log{"a:FixedUpdate", "c:FixedUpdate", "d:FixedUpdate",  //
                          "a:Update", "b:Awake", "b:OnEnable", "d:OnDisable", "d:OnDestroy",
                          "c:Update",                      //
                          "a:LateUpdate", "c:LateUpdate",  //
                          "c:OnDisable", "c:OnDestroy"}));

  // b's Start comes ahead of even a's FixedUpdate, since Starts are done before any phase. In the
  // phases b follows a, as c and d are gone.
  EXPECT_EQ(Frame(), (Log{"b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                          "a:LateUpdate", "b:LateUpdate"}));

  // Disabling a behaviour stops its updates; re-enabling does not start it again.
  b.set_enabled(false);
  EXPECT_EQ(log.back(), "b:OnDisable");
  EXPECT_EQ(Frame(), (Log{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  b.set_enabled(true);
  EXPECT_EQ(log.back(), "b:OnEnable");
  EXPECT_EQ(Frame(), (Log{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate",
                          "b:LateUpdate"}));
}

// Behaviours that have only one of the frame phases.
class Partial : public kiln::Behaviour {
 public:
  explicit Partial(Log& log) : log(&log) {}

 protected:
  void Note(const char* what) { log->push_back(gameObject().name() + ":" + what); }

 private:
  Log* log;
};
// FixedOnly, UpdateOnly and LateOnly each override a single phase and log nothing else, so their
// lines show exactly which phase lists they are in.
class FixedOnly : public Partial {
 public:
  using Partial::Partial;

 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
};
class UpdateOnly : public Partial {
 public:
  using Partial::Partial;

 protected:
  void Update() override { Note("Update"); }
};
class LateOnly : public Partial {
 public:
  using Partial::Partial;

 protected:
  void LateUpdate() override { Note("LateUpdate"); }
};

TEST_F(Lifecycle, PhasesABehaviourLacksAreDroppedWithoutDisturbingTheOthers) {
  Recorder& a = Make("a");
  FixedOnly& f = engine.CreateGameObject("f").AddComponent<FixedOnly>(log);
  UpdateOnly& u = engine.CreateGameObject("u").AddComponent<UpdateOnly>(log);
  LateOnly& l = engine.CreateGameObject("l").AddComponent<LateOnly>(log);
  Recorder& b = Make("b");
  const Log steady = {"a:FixedUpdate", "f:FixedUpdate", "b:FixedUpdate",  //
                      "a:Update",      "u:Update",      "b:Update",       //
                      "a:LateUpdate",  "l:LateUpdate",  "b:LateUpdate"};
  // Only the two Recorders log a Start, so the first frame has two lines more than the steady
  // ones.
  Log first = {"a:Start", "b:Start"};
  first.insert(first.end(), steady.begin(), steady.end());
  EXPECT_EQ(Frame(), first);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), steady) << "frame " << i + 2;

  // Off and on again: each rejoins the end of the lists of its own phases.
  for (kiln::Behaviour* p : std::initializer_list<kiln::Behaviour*>{&f, &u, &l}) p->set_enabled(false);
  for (kiln::Behaviour* p : std::initializer_list<kiln::Behaviour*>{&f, &u, &l}) p->set_enabled(true);
  const Log rejoined = {"a:FixedUpdate", "b:FixedUpdate", "f:FixedUpdate",  //
                        "a:Update",      "b:Update",      "u:Update",       //
                        "a:LateUpdate",  "b:LateUpdate",  "l:LateUpdate"};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(), rejoined);

  // Made and destroyed in the middle of a phase.
  a.on_update = [&] {
    // n is made during Update but gets no LateUpdate in this frame, although that phase is still
    // to come. It joins from the next frame.
    engine.CreateGameObject("n").AddComponent<LateOnly>(log);
    engine.DestroyImmediate(&b.gameObject());
  };
  // b had its FixedUpdate before a's hook ran. Its Update and LateUpdate are missing, while u and
  // l, listed after it, still get theirs.
  EXPECT_EQ(Frame(), (Log{"a:FixedUpdate", "b:FixedUpdate", "f:FixedUpdate",                //
                          "a:Update", "b:OnDisable", "b:OnDestroy", "u:Update",               //
                          "a:LateUpdate", "l:LateUpdate"}));
  // n was added last, so it stands at the end of the LateUpdate list.
  const Log after = {"a:FixedUpdate", "f:FixedUpdate", "a:Update", "u:Update",  //
                     "a:LateUpdate",  "l:LateUpdate",  "n:LateUpdate"};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(), after);
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildren) {
  Recorder& parent = Make("parent");
  Recorder& child = Make("child");
  child.transform().SetParent(&parent.transform());
  // Gets the Starts out of the way, so that the log after the deactivation holds nothing but its
  // effects.
  Frame();
  log.clear();
  parent.gameObject().SetActive(false);
  EXPECT_EQ(log, (Log{"parent:OnDisable", "child:OnDisable"}));
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child.gameObject().activeSelf());
  EXPECT_FALSE(child.gameObject().activeInHierarchy());
  EXPECT_EQ(Frame(), Log{});
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulatorUpToTheCap) {
  Make("a");
  engine.time().set_fixedDeltaTime(0.02f);
  // Raised so that the step of 1.0 at the end is not cut short by this limit and the cap on fixed
  // steps is what decides.
  engine.time().set_maximumDeltaTime(1.0f);
  auto fixed_steps = [&](double dt) {
    log.clear();
    engine.step(dt);
    return std::count(log.begin(), log.end(), "a:FixedUpdate");
  };
  EXPECT_EQ(fixed_steps(0.05), 2);  // 0.01 left over
  // 0.05 holds two steps of 0.02 and leaves 0.01. Adding 0.01 makes 0.02, one more step, and the
  // following 0.005 is too little for any.
  EXPECT_EQ(fixed_steps(0.01), 1);  // the leftover completes one
  EXPECT_EQ(fixed_steps(0.005), 0);
  // With 0.005 left over, 1.005 seconds would hold about 50 steps, so the count comes from the
  // cap.
  EXPECT_EQ(fixed_steps(1.0), engine.time().maximumFixedStepsPerFrame());
}

TEST_F(Lifecycle, ApplicationEventsReachEveryLiveBehaviour) {
  Make("a");
  Make("b", /*active=*/false);
  Frame();
  log.clear();
  engine.Pause(true);
  engine.Focus(false);
  engine.Quit();
  engine.Quit();  // delivered once
  // b was never activated, so it hears none of these events, not even the quit.
  EXPECT_EQ(log, (Log{"a:Pause(true)", "a:Focus(false)", "a:Quit"}));
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesASingleSceneLoad) {
  engine.scenes().Register("next", [](kiln::Scene&) {});
  Recorder& kept = Make("kept");
  Make("dropped");
  engine.DontDestroyOnLoad(&kept.gameObject());
  Frame();
  engine.scenes().LoadScene("next");
  // Frame clears the log before it steps, so finding the OnDestroy in it shows that the load took
  // effect during the step and not inside LoadScene.
  Log frame = Frame();
  EXPECT_NE(std::find(frame.begin(), frame.end(), "dropped:OnDestroy"), frame.end());
  EXPECT_EQ(std::find(frame.begin(), frame.end(), "kept:OnDestroy"), frame.end());
  EXPECT_NE(engine.Find("kept"), nullptr);
  EXPECT_EQ(engine.Find("dropped"), nullptr);
}

TEST(EngineObjects, HandlesReadNullAfterDestruction) {
  kiln::Engine engine;
  kiln::GameObject& go = engine.CreateGameObject("x");
  kiln::Ref<kiln::GameObject> handle(&go);
  kiln::Ref<kiln::Transform> transform(&go.transform());
  const int32_t id = go.GetInstanceID();
  engine.Destroy(&go);
  EXPECT_TRUE(handle);  // deferred: still there until the end of the frame
  engine.step(0.016);
  EXPECT_FALSE(handle);
  // The transform dies with its object, so a handle to it turns null too, though only the object
  // was passed to Destroy.
  EXPECT_FALSE(transform);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(engine.FindObjectFromInstanceID(id), nullptr);
}

// Caches of raw pointers trust the count: every object whose handles turn
// null moves it, once, when they turn null.
TEST(EngineObjects, TheDestroyedCountMovesOnceForEveryObjectThatDies) {
  kiln::Engine engine;
  Log log;
  kiln::GameObject& parent = engine.CreateGameObject("parent");
  kiln::GameObject& child = engine.CreateGameObject("child");
  child.transform().SetParent(&parent.transform(), false);
  kiln::GameObject& other = engine.CreateGameObject("other");
  auto& recorder = other.AddComponent<Recorder>(log);
  // Taken after everything is made, so the checks below measure only what dies from here on.
  const uint64_t start = engine.destroyed_count();

  engine.DestroyImmediate(&recorder);
  EXPECT_EQ(engine.destroyed_count(), start + 1) << "a component alone";

  engine.Destroy(&parent);
  engine.Destroy(&parent);
  EXPECT_EQ(engine.destroyed_count(), start + 1) << "deferred: nothing died yet";
  engine.step(0.016);
  // One for the recorder, then parent, child and their two transforms: 1 + 4 = 5. Destroying a
  // parent takes its children along, and the second Destroy call adds nothing.
  EXPECT_EQ(engine.destroyed_count(), start + 5) << "two objects and their transforms, each once";
  kiln::Engine second;
  second.CreateGameObject("elsewhere");
  // The count belongs to one engine; deaths in the first do not show here.
  EXPECT_EQ(second.destroyed_count(), 0u);
}

TEST(EngineObjects, InstanceIdsAreNeverReused) {
  kiln::Engine engine;
  std::set<int32_t> seen;
  for (int round = 0; round < 200; ++round) {
    kiln::GameObject& go = engine.CreateGameObject("churn");
    // insert reports false for an id already in the set. The set is kept over all rounds, so an id
    // taken from a long dead object or transform would be noticed.
    EXPECT_TRUE(seen.insert(go.GetInstanceID()).second);
    EXPECT_TRUE(seen.insert(go.transform().GetInstanceID()).second);
    // Odd rounds destroy at once and even ones defer. With a step only every seventh round, new
    // ids are handed out both while dead objects wait to be removed and after they are gone.
    if (round % 2) engine.DestroyImmediate(&go);
    else engine.Destroy(&go);
    if (round % 7 == 0) engine.step(0.016);
  }
}

// A screen closing itself from its own handler runs on after its object is
// gone; the memory must outlive the call, whatever called it.
class Freed : public kiln::Behaviour {
 public:
  explicit Freed(int& frees) : frees(&frees) {}
  // Counts the actual end of the object, which comes later than its destruction as the engine sees
  // it.
  ~Freed() override { ++*frees; }
  int* frees;
  int mark = 7;
};

TEST(EngineObjects, ImmediateDestroyCanKeepTheMemoryUntilTheFrameEnds) {
  kiln::Engine engine;
  int frees = 0;
  kiln::GameObject& go = engine.CreateGameObject("screen");
  Freed& self = go.AddComponent<Freed>(frees);
  kiln::Ref<Freed> handle(&self);
  // The object is dead to handles and to Find from here on, but its memory stays until the end of
  // the next step. A plain pointer such as self may be read until then and not after.
  engine.DestroyImmediateFreeAtFrameEnd(&go);
  EXPECT_FALSE(handle) << "destroyed at once";
  EXPECT_EQ(engine.Find("screen"), nullptr);
  EXPECT_EQ(frees, 0);
  EXPECT_EQ(self.mark, 7) << "still readable by the code that destroyed it";
  engine.DestroyImmediate(&engine.CreateGameObject("other"));
  EXPECT_EQ(frees, 0) << "another immediate destroy does not free it early";
  engine.step(0.016);
  EXPECT_EQ(frees, 1);
}

TEST(EngineObjects, TwoEnginesDoNotSeeEachOther) {
  kiln::Engine first;
  first.CreateGameObject("only-in-first");
  kiln::Engine second;
  // Each engine searches its own objects only, so names need to be distinct only within one
  // engine.
  EXPECT_EQ(second.Find("only-in-first"), nullptr);
  EXPECT_NE(first.Find("only-in-first"), nullptr);
}

}  // namespace
