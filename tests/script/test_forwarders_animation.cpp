#include "script/animation_event_forwarder.h"

#include <string>
#include <vector>

#include "core/kiln_thread_detect.h"
#include "forwarders_fixture.h"
#include "kiln/animation_events.h"
#include "script/clear_depth_forwarder.h"

namespace vorn_test {
namespace {

using vorn::KilnThreadDetect;
using vorn::LuaAnimationEvent;

class AnimationForwarderTest : public ForwardersFixture {
 protected:
  AnimationForwarderTest() {
    // The watchdog keeps breadcrumbs only while it runs; it never looks here.
    KilnThreadDetect::SetCheckInterval(60 * 60 * 1000);
    KilnThreadDetect::Start();
    parent = &engine.CreateGameObject("Hero");
    body = &engine.CreateGameObject("Body");
    body->transform().SetParent(&parent->transform());
    forwarder = &body->AddComponent<LuaAnimationEvent>();
    Expose("anim", forwarder);
  }
  ~AnimationForwarderTest() override { KilnThreadDetect::Stop(); }
  // The breadcrumbs recorded since the last call (the tests stay below the
  // watchdog's 50).
  std::vector<std::string> NewCrumbs() {
    std::vector<std::string> all = KilnThreadDetect::RecordList();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
    taken = all.size();
    return fresh;
  }
  bool Fire(const std::string& function, const std::string& text) {
    return kiln::AnimationEvents::Fire(*body, {.functionName = function, .stringParameter = text});
  }

  size_t taken = 0;
  kiln::GameObject* parent = nullptr;
  kiln::GameObject* body = nullptr;
  LuaAnimationEvent* forwarder = nullptr;
};

TEST_F(AnimationForwarderTest, EngineEventsReachTheLuaCallbackWithBreadcrumbs) {
  using Crumbs = std::vector<std::string>;
  EXPECT_TRUE(Fire("AnimationEvent", "early"));  // no callback yet: stage 1 only
  EXPECT_EQ(NewCrumbs(), Crumbs{"OnAnimationEvent==Body   Hero==1"});

  Run("got = {} anim.callback = LuaAnimationEvent_StringDelegate(function(name) got[#got + 1] = name end)");
  EXPECT_EQ(NewCrumbs(), (Crumbs{"AnimationEventSetCallback==Body   Hero==1", "AnimationEventSetCallback==Body   Hero==2"}));

  EXPECT_TRUE(Fire("AnimationEvent", "hit"));
  Run("anim:AnimationEvent('frame3')");  // as the sprite-sheet animator calls it
  Run("joined = table.concat(got, ',')");
  EXPECT_EQ(Str("joined"), "hit,frame3");
  const Crumbs one_event{"OnAnimationEvent==Body   Hero==1", "OnAnimationEvent==Body   Hero==2",
                         "OnAnimationEvent==Body   Hero==3"};
  Crumbs two_events = one_event;
  two_events.insert(two_events.end(), one_event.begin(), one_event.end());
  EXPECT_EQ(NewCrumbs(), two_events);

  // Other function names are not this component's.
  ClearLines();
  EXPECT_FALSE(Fire("Footstep", "left"));
  EXPECT_EQ(LinesContaining("AnimationEvent 'Footstep'").size(), 1u);
  EXPECT_TRUE(NewCrumbs().empty());

  engine.DestroyImmediate(forwarder);
  EXPECT_EQ(NewCrumbs(), (Crumbs{"AnimationEventDestroy====1", "AnimationEventDestroy====2"}));
}

TEST_F(AnimationForwarderTest, ARootObjectRecordsItsOwnName) {
  kiln::GameObject& root = engine.CreateGameObject("Solo");
  auto& solo = root.AddComponent<LuaAnimationEvent>();
  solo.set_callback([](const std::string&) {});
  EXPECT_EQ(NewCrumbs(),
            (std::vector<std::string>{"AnimationEventSetCallback==Solo==1", "AnimationEventSetCallback==Solo==2"}));
}

// A callback made in a state that a restart closed is a no-op.
TEST_F(AnimationForwarderTest, ACallbackOfAClosedStateDoesNothing) {
  engine.DontDestroyOnLoad(parent);
  Run("hits = 0 anim.callback = function() hits = hits + 1 end");
  Fire("AnimationEvent", "a");
  EXPECT_EQ(Int("hits"), 1);
  Start();
  NewCrumbs();
  EXPECT_TRUE(Fire("AnimationEvent", "b"));
  EXPECT_EQ(Int("hits"), -1);
  // It still counts as set, so the watchdog sees the attempt.
  EXPECT_EQ(NewCrumbs().size(), 3u);
}

TEST_F(AnimationForwarderTest, ClearDepthNotifyIsAFlagScriptsReadAndWrite) {
  auto& flag = body->AddComponent<vorn::ClearDepthNotify>();
  Expose("flag", &flag);
  Run("before = flag:ClearDepth() flag.Clear = true after = flag:ClearDepth() read = flag.Clear");
  EXPECT_FALSE(Bool("before"));
  EXPECT_TRUE(Bool("after"));
  EXPECT_TRUE(Bool("read"));
  EXPECT_TRUE(flag.ClearDepth());
}

}  // namespace
}  // namespace vorn_test
