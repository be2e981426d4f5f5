#include "script/animation_event_forwarder.h"

#include <string>
#include <vector>

#include "forwarders_fixture.h"
#include "kiln/animation_events.h"
#include "script/clear_depth_forwarder.h"
#include "script/forwarder_breadcrumbs.h"

namespace vorn_test {
namespace {

using vorn::AnimationBreadcrumbKind;
using vorn::LuaAnimationEvent;

class AnimationForwarderTest : public ForwardersFixture {
 protected:
  AnimationForwarderTest() {
    vorn::ForwarderBreadcrumbs::Instance()->SetSink([this](AnimationBreadcrumbKind kind, int stage, std::string_view text) {
      crumbs.push_back(std::to_string(static_cast<int>(kind)) + ":" + std::to_string(stage) + ":" + std::string(text));
    });
    parent = &engine.CreateGameObject("Hero");
    body = &engine.CreateGameObject("Body");
    body->transform().SetParent(&parent->transform());
    forwarder = &body->AddComponent<LuaAnimationEvent>();
    Expose("anim", forwarder);
  }
  // The engine outlives `crumbs` and still destroys objects.
  ~AnimationForwarderTest() override { vorn::ForwarderBreadcrumbs::Instance()->SetSink(nullptr); }
  bool Fire(const std::string& function, const std::string& text) {
    return kiln::AnimationEvents::Fire(*body, {.functionName = function, .stringParameter = text});
  }

  std::vector<std::string> crumbs;
  kiln::GameObject* parent = nullptr;
  kiln::GameObject* body = nullptr;
  LuaAnimationEvent* forwarder = nullptr;
};

TEST_F(AnimationForwarderTest, EngineEventsReachTheLuaCallbackWithBreadcrumbs) {
  EXPECT_TRUE(Fire("AnimationEvent", "early"));  // no callback yet: stage 1 only
  EXPECT_EQ(crumbs, std::vector<std::string>{"5:1:Body   Hero"});
  crumbs.clear();

  Run("got = {} anim.callback = LuaAnimationEvent_StringDelegate(function(name) got[#got + 1] = name end)");
  EXPECT_EQ(crumbs, (std::vector<std::string>{"6:1:Body   Hero", "6:2:Body   Hero"}));
  crumbs.clear();

  EXPECT_TRUE(Fire("AnimationEvent", "hit"));
  Run("anim:AnimationEvent('frame3')");  // as the sprite-sheet animator calls it
  Run("joined = table.concat(got, ',')");
  EXPECT_EQ(Str("joined"), "hit,frame3");
  EXPECT_EQ(crumbs, (std::vector<std::string>{"5:1:Body   Hero", "5:2:Body   Hero", "5:3:Body   Hero",
                                              "5:1:Body   Hero", "5:2:Body   Hero", "5:3:Body   Hero"}));
  crumbs.clear();

  // Other function names are not this component's.
  ClearLines();
  EXPECT_FALSE(Fire("Footstep", "left"));
  EXPECT_EQ(LinesContaining("AnimationEvent 'Footstep'").size(), 1u);
  EXPECT_TRUE(crumbs.empty());

  engine.DestroyImmediate(forwarder);
  EXPECT_EQ(crumbs, (std::vector<std::string>{"7:1:", "7:2:"}));
}

TEST_F(AnimationForwarderTest, ARootObjectRecordsItsOwnName) {
  kiln::GameObject& root = engine.CreateGameObject("Solo");
  auto& solo = root.AddComponent<LuaAnimationEvent>();
  solo.set_callback([](const std::string&) {});
  EXPECT_EQ(crumbs, (std::vector<std::string>{"6:1:Solo", "6:2:Solo"}));
}

// A callback made in a state that a restart closed is a no-op.
TEST_F(AnimationForwarderTest, ACallbackOfAClosedStateDoesNothing) {
  engine.DontDestroyOnLoad(parent);
  Run("hits = 0 anim.callback = function() hits = hits + 1 end");
  Fire("AnimationEvent", "a");
  EXPECT_EQ(Int("hits"), 1);
  Start();
  crumbs.clear();
  EXPECT_TRUE(Fire("AnimationEvent", "b"));
  EXPECT_EQ(Int("hits"), -1);
  // It still counts as set, so the watchdog sees the attempt.
  EXPECT_EQ(crumbs.size(), 3u);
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
