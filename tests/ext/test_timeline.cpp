/*
 * Plays a small timeline through a director on an engine stepped by hand, and checks how tracks
 * become outputs and how objects are bound to them. The tracks belong to the asset; the director
 * only points to it and holds the bindings.
 */
#include "ext/timeline/timeline.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"

namespace vorn_test {
namespace {

using namespace ext::timeline;

TEST(Timeline, DirectorPlaysAtTheRootSpeedAndStopsAtTheEnd) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& asset = engine.CreateObject<TimelineAsset>("cut");
  asset.CreateTrack("Anim").clips.push_back({"walk", std::make_shared<PlayableAsset>(), 0, 2});
  auto& director = engine.CreateGameObject("d").AddComponent<PlayableDirector>();
  director.playableAsset = &asset;
  // There is no root playable until Play builds the graph, so the speed can only be set after that
  // call.
  EXPECT_EQ(director.playableGraph().GetRootPlayable(0), nullptr);
  director.Play();
  director.playableGraph().GetRootPlayable(0)->SetSpeed(2);
  // Five steps of 0.1 at double speed move the time to 1.0.
  for (int i = 0; i < 5; ++i) engine.step(0.1);
  EXPECT_NEAR(director.time, 1.0, 1e-6);
  // Ten more steps would reach 3.0, but the clip ends at 2, where the time is held and playing
  // stops.
  for (int i = 0; i < 10; ++i) engine.step(0.1);
  EXPECT_DOUBLE_EQ(director.time, 2.0);
  EXPECT_FALSE(director.playing());
}

TEST(Timeline, OutputsFollowTheTracksAndBindingsAreKeyedBySource) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& asset = engine.CreateObject<TimelineAsset>("cut");
  // Both tracks share one name, so a lookup by name could not tell them apart; the bindings below
  // are keyed by the track object.
  TrackAsset& a = asset.CreateTrack("Hero");
  TrackAsset& b = asset.CreateTrack("Hero");
  const auto outputs = asset.outputs();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0].sourceObject, &a);
  EXPECT_EQ(outputs[1].sourceObject, &b);
  auto& director = engine.CreateGameObject("d").AddComponent<PlayableDirector>();
  kiln::GameObject& hero = engine.CreateGameObject("hero");
  director.SetGenericBinding(&a, &hero);
  EXPECT_EQ(director.GetGenericBinding(&a), &hero);
  EXPECT_EQ(director.GetGenericBinding(&b), nullptr);
  engine.DestroyImmediate(&hero);
  EXPECT_EQ(director.GetGenericBinding(&a), nullptr);  // a dead binding reads as none
}

}  // namespace
}  // namespace vorn_test
