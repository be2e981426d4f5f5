/*
 * Starts tweens on transforms, steps the engine by hand and compares the values part way through
 * and at the end. Each engine has one TweenManager, which moves its playing tweens on every step
 * and keeps finished or killed ones in a cache until it is cleared. The handle a caller holds
 * stays readable after its tween has left the playing list.
 */
#include "ext/tween/tween.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"

namespace vorn_test {
namespace {

using ext::tween::TweenManager;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { engine.MakeCurrent(); }
  void Frames(int n) {
    // A frame is 0.1 seconds, so ten of them make a one-second tween.
    for (int i = 0; i < n; ++i) engine.step(0.1);
  }
  kiln::Engine engine;
  // Made from engine, so it has to be declared after it: members are initialised in the order of
  // declaration.
  kiln::Transform& t = engine.CreateGameObject("moved").transform();
};

TEST_F(TweenTest, LocalMoveRunsOnTheVirtualClock) {
  auto tween = ext::tween::DOLocalMove(t, {10, 0, 0}, 1.0f);
  Frames(5);
  // Half the time gives half the way, 5 of 10, so the default easing is linear.
  EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-3f);
  EXPECT_TRUE(tween->IsActive());
  // Eleven frames in all, one more than needed, so rounding in the summed steps cannot leave the
  // tween just short of its end.
  Frames(6);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.0f);
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_EQ(TweenManager::Of(engine).playing(), 0u);
}

TEST_F(TweenTest, SnappingRotationJumpAndScale) {
  ext::tween::DOLocalMove(t, {1, 0, 0}, 1.0f, true);
  Frames(3);
  EXPECT_EQ(t.localPosition().x, 0.0f);  // 0.3 snaps to 0
  // Runs the first move past its end, 1.1 seconds in total, before the other tweens begin.
  Frames(8);
  kiln::Transform& r = engine.CreateGameObject("r").transform();
  ext::tween::DOLocalRotate(r, {0, 90, 0}, 1.0f);
  ext::tween::DOScale(r, {3, 3, 3}, 0.5f);
  kiln::Transform& j = engine.CreateGameObject("j").transform();
  // One jump of height 2 in one second: y rises to 2 at 0.5 seconds and is back at 0 on landing,
  // while x travels to 4.
  ext::tween::DOLocalJump(j, {4, 0, 0}, 2.0f, 1, 1.0f);
  Frames(5);
  EXPECT_NEAR(j.localPosition().y, 2.0f, 1e-3f);  // the top of the jump at half time
  EXPECT_FLOAT_EQ(r.localScale().x, 3.0f);
  Frames(6);
  EXPECT_NEAR(r.localEulerAngles().y, 90.0f, 1e-2f);
  EXPECT_EQ(j.localPosition(), kiln::Vector3(4, 0, 0));
}

TEST_F(TweenTest, KillAllCompletesOnRequestAndCachesAreCleared) {
  auto& manager = TweenManager::Of(engine);
  ext::tween::DOLocalMove(t, {10, 0, 0}, 1.0f);
  kiln::Transform& other = engine.CreateGameObject("o").transform();
  ext::tween::DOScale(other, {2, 2, 2}, 1.0f);
  Frames(1);
  // Passing true puts each tween at its end value before killing it, so x goes from about 1
  // straight to 10. The result is the number killed.
  EXPECT_EQ(manager.KillAll(true), 2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(other.localScale().x, 2.0f);
  ext::tween::DOLocalMove(t, {0, 0, 0}, 1.0f);
  EXPECT_EQ(manager.KillAll(false), 1);
  Frames(2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.0f);  // killed without completing: stays
  // The two tweens completed by the first kill and the one from the second were all waiting in the
  // cache.
  EXPECT_EQ(manager.ClearCachedTweens(), 3);
  EXPECT_EQ(manager.cached(), 0u);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
  kiln::GameObject& doomed = engine.CreateGameObject("doomed");
  auto tween = ext::tween::DOLocalMove(doomed.transform(), {5, 5, 5}, 1.0f);
  // One frame runs first, so the tween is already moving when its target goes. The next steps must
  // end it without touching the destroyed transform.
  Frames(1);
  engine.DestroyImmediate(&doomed);
  Frames(2);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(TweenManager::Of(engine).playing(), 0u);
}

TEST_F(TweenTest, SequencesPlayInOrder) {
  auto sequence = TweenManager::Of(engine).CreateSequence();
  // The setter receives progress from 0 to 1, and the Ref ties the tween to the transform it
  // changes.
  sequence->Append(std::make_shared<ext::tween::Tween>(0.5f, [this](float k) { t.set_localPosition({k, 0, 0}); },
                                                       kiln::Ref<kiln::Object>(&t)));
  sequence->Append(std::make_shared<ext::tween::Tween>(0.5f, [this](float k) { t.set_localScale({1 + k, 1, 1}); },
                                                       kiln::Ref<kiln::Object>(&t)));
  EXPECT_FLOAT_EQ(sequence->duration(), 1.0f);
  // 0.3 seconds into the first 0.5 is a progress of 0.6.
  Frames(3);
  EXPECT_NEAR(t.localPosition().x, 0.6f, 1e-3f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);  // the second waits for the first
  // At 0.7 seconds the first tween is done and the second has had 0.2 of its 0.5, a progress of
  // 0.4, which makes the scale 1.4.
  Frames(4);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
  EXPECT_NEAR(t.localScale().x, 1.4f, 1e-3f);  // the time left over goes on to the next
  Frames(4);
  EXPECT_TRUE(sequence->IsComplete());
  EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
}

}  // namespace
}  // namespace vorn_test
