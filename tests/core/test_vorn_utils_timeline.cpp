#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include "core/wrap_transform_ext.h"
#include "core/wrap_vorn_utils.h"
#include "core/tween_ext.h"
#include "ext/timeline/timeline.h"
#include "ext/tween/tween.h"
#include "lbind/lbind.h"
#include "support/log_capture.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using namespace ext::timeline;
using vorn::VornUtils;

class VornUtilsTimeline : public VornUtilsFixture {
 protected:
  VornUtilsTimeline() {
    asset = &engine.CreateObject<TimelineAsset>("cut");
    director = &engine.CreateGameObject("director").AddComponent<PlayableDirector>();
    director->playableAsset = asset;
  }
  std::shared_ptr<ControlPlayableAsset> Control(TrackAsset& track, const std::string& name) {
    auto control = std::make_shared<ControlPlayableAsset>();
    track.clips.push_back({name, control, 0, 1});
    return control;
  }

  TimelineAsset* asset = nullptr;
  PlayableDirector* director = nullptr;
  LogCapture warnings{engine, {kiln::LogType::Warning}};
};

TEST_F(VornUtilsTimeline, SpeedGoesToTheRootPlayable) {
  VornUtils::SetTimelineSpeed(director, 3);  // no graph yet: nothing
  director->Play();
  VornUtils::SetTimelineSpeed(director, 0.5);
  EXPECT_DOUBLE_EQ(director->playableGraph().GetRootPlayable(0)->GetSpeed(), 0.5);
  VornUtils::SetTimelineSpeed(nullptr, 1);
}

TEST_F(VornUtilsTimeline, OnlyTheFirstOutputOfANameIsBound) {
  TrackAsset& first = asset->CreateTrack("Hero");
  TrackAsset& second = asset->CreateTrack("Hero");
  kiln::GameObject& hero = engine.CreateGameObject("hero");
  VornUtils::SetTimelineBinding(director, "Hero", &hero);
  VornUtils::SetTimelineBinding(director, "Nobody", &hero);
  EXPECT_EQ(director->GetGenericBinding(&first), &hero);
  EXPECT_EQ(director->GetGenericBinding(&second), nullptr);
}

TEST_F(VornUtilsTimeline, ScriptsBindObjectsToOutputsAndClips) {
  TrackAsset& track = asset->CreateTrack("Hero");
  auto control = Control(asset->CreateTrack("Fx"), "burst");
  kiln::GameObject& hero = engine.CreateGameObject("hero");
  kiln::GameObject& fx = engine.CreateGameObject("fx");
  lbind::State lua;
  vorn::RegisterVornUtils(lua);
  lua.SetGlobal("director", director);
  lua.SetGlobal("hero", &hero);
  lua.SetGlobal("fx", &fx);
  ASSERT_TRUE(lua.DoString(R"(
    VornUtils.SetTimelineBinding(director, "Hero", hero)
    VornUtils.SetTimelineControlTrackBinding(director, "Fx", "burst", fx)
  )", "=test"));
  EXPECT_EQ(director->GetGenericBinding(&track), &hero);
  EXPECT_EQ(control->sourceGameObject.defaultValue.get(), &fx);
}

TEST_F(VornUtilsTimeline, ControlClipsGetTheirSourceAndOtherClipsAreSkippedWithAWarning) {
  TrackAsset& track = asset->CreateTrack("Fx");
  TrackAsset& later = asset->CreateTrack("Fx");
  track.clips.push_back({"burst", std::make_shared<PlayableAsset>(), 0, 1});  // not a control clip
  auto control = Control(track, "burst");
  auto other = Control(track, "burst");
  auto unseen = Control(later, "burst");
  kiln::GameObject& fx = engine.CreateGameObject("fx");
  VornUtils::SetTimelineControlTrackBinding(director, "Fx", "burst", &fx);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not a control clip"), std::string::npos);
  EXPECT_EQ(control->sourceGameObject.defaultValue.get(), &fx);
  EXPECT_EQ(control->sourceGameObject.exposedName, "");
  EXPECT_EQ(other->sourceGameObject.defaultValue.get(), nullptr);  // only the first control clip
  EXPECT_EQ(unseen->sourceGameObject.defaultValue.get(), nullptr);  // later outputs are not looked at
  VornUtils::SetTimelineControlTrackBinding(director, "Fx", "missing", &fx);
  VornUtils::SetTimelineControlTrackBinding(director, "None", "burst", &fx);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(VornUtilsTimeline, TweenCallsReachTheLibrary) {
  kiln::Transform& t = engine.CreateGameObject("t").transform();
  auto sequence = VornUtils::CreateTweenSequence();
  ASSERT_NE(sequence, nullptr);
  vorn::TransformTweenExt::DOLocalMoveXYZ(t, 4, 0, 0, 1, false);
  EXPECT_EQ(VornUtils::KillAllTweens(true), 2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 4.0f);
  EXPECT_EQ(VornUtils::ClearCachedTweens(), 2);
  EXPECT_EQ(VornUtils::ClearCachedTweens(), 0);
}

TEST_F(VornUtilsTimeline, ScriptsDriveTweensAndTweeners) {
  lbind::State lua;
  vorn::RegisterVornUtils(lua);
  vorn::RegisterTransformExt(lua);
  kiln::Transform& t = engine.CreateGameObject("t").transform();
  auto& tweener = engine.CreateGameObject("tw").AddComponent<quarl::TweenPosition>();
  kiln::GameObject& scroll = engine.CreateGameObject("scroll");
  lua.SetGlobal("t", &t);
  lua.SetGlobal("tweener", &tweener);
  lua.SetGlobal("scroll", &scroll);
  ASSERT_TRUE(lua.DoString(R"(
    tween = t:DOLocalMoveXYZ(2, 0, 0, 0.5, false)
    t:DOScaleXYZ(3, 3, 3, 0.5)
    TweenPositionExt.SetTweenPosFromAndTo(tweener, 1, 2, 3, 4, 5, 6)
    TweenPositionExt.SetTweenPosTo(tweener, 7, 8, 9)
    spring = scroll:SpringPanelBegin(0, 50, 0, 10)
    seq = VornUtils.CreateTweenSequence()
  )", "=test"));
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_GT(t.localPosition().x, 0.0f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(t.localPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(t.localScale().y, 3.0f);
  EXPECT_EQ(tweener.from, kiln::Vector3(1, 2, 3));
  EXPECT_EQ(tweener.to, kiln::Vector3(7, 8, 9));
  ASSERT_TRUE(lua.DoString("done = tween:IsComplete() VornUtils.KillAllTweens(false)", "=test"));
  EXPECT_EQ(lua.GetGlobal<bool>("done"), true);
  EXPECT_FALSE(lua.DoString("t:DOLocalRotateXYZ(0, 90, 0, 1, 9)", "=test"));  // unknown rotate mode
}

}  // namespace
}  // namespace vorn_test
