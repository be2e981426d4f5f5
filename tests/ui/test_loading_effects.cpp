/*
 * Steps two loading screen effects frame by frame with fixed input and compares positions: a
 * background and figure that follow the device's tilt, and a particle flash that rests, sweeps to
 * a target and starts over. Both keep their state between frames, so each expected value builds on
 * the one before it.
 */
#include "ui/loading_effects.h"

#include <gtest/gtest.h>

#include "quarl/quarl_fixture.h"

namespace vorn_test {
namespace {

using LoadingEffects = QuarlFixture;

TEST_F(LoadingEffects, TheTiltMovesATenthOfTheWayAndIsClamped) {
  kiln::GameObject& go = engine.CreateGameObject("anim");
  auto& anim = go.AddComponent<vorn::LoadingAnimation>();
  kiln::GameObject& back = Child(go, "back");
  kiln::GameObject& man = Child(go, "man");
  kiln::GameObject& pendant = Child(go, "pendant");
  back.transform().set_localPosition({0, 7, 1});
  anim.BackGround = &back;
  anim.LoadingMan = &man;
  anim.AddPendant(&pendant);
  // A null pendant is ignored, so the count stays at one.
  anim.AddPendant(nullptr);
  EXPECT_EQ(anim.Pendants.size(), 1u);
  // At 0.1 the background heads for 25.6 and covers a tenth of that, 2.56. 0.5 is clamped to 0.2,
  // which makes the target 51.2 and x 7.424. A tilt of 0 moves nothing: x stays at 7.424 instead
  // of going back.
  struct Case {
    float tilt;
    float back_x, man_x;
  };
  // From the rest: x moves (travel * clamped tilt - x) / 10 each frame.
  for (const Case& c : {Case{0.1f, 2.56f, 1.28f}, Case{0.5f, 2.56f + (51.2f - 2.56f) / 10, 1.28f + (25.6f - 1.28f) / 10},
                        Case{0, 2.56f + (51.2f - 2.56f) / 10, 1.28f + (25.6f - 1.28f) / 10}}) {
    SCOPED_TRACE(c.tilt);
    engine.input().acceleration = {c.tilt, 0, 0};
    Frame();
    EXPECT_NEAR(anim.BackPosition().x, c.back_x, 1e-4);
    EXPECT_NEAR(anim.ManPosition().x, c.man_x, 1e-4);
    EXPECT_NEAR(pendant.transform().localPosition().x, c.back_x, 1e-4) << "pendants move with the background";
    EXPECT_FLOAT_EQ(anim.BackPosition().y, 7) << "only x moves";
  }
}

TEST_F(LoadingEffects, TheFlashRestsASecondThenSweepsAt500PerSecond) {
  kiln::GameObject& go = engine.CreateGameObject("flash");
  kiln::GameObject& fx = Child(go, "fx");
  fx.transform().set_localPosition({-100, 0, 0});
  auto& particles = fx.AddComponent<kiln::ParticleSystem>();
  kiln::GameObject& reach = Child(go, "reach");
  reach.transform().set_localPosition({125, 0, 0});
  auto& flash = go.AddComponent<vorn::LoadingFlash>();
  flash.particleSys = &particles;
  flash.reachTransform = &reach.transform();
  Frames(10, 0.1);  // the rest: 1 s
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_FLOAT_EQ(fx.transform().localPosition().x, -100);
  Frame(0.1);
  EXPECT_TRUE(fx.activeSelf());
  // 0.1 s at 500 units a second is 50, so the first frame after the rest already takes x from -100
  // to -50.
  EXPECT_NEAR(fx.transform().localPosition().x, -50, 1e-3);
  Frames(3, 0.1);  // 100, reached (125 - 25)
  EXPECT_NEAR(fx.transform().localPosition().x, 100, 1e-3);
  Frame(0.1);
  EXPECT_FALSE(fx.activeSelf()) << "back to the start, resting again";
  EXPECT_FLOAT_EQ(fx.transform().localPosition().x, -100);
  EXPECT_FLOAT_EQ(flash.passTime, 0);
}

}  // namespace
}  // namespace vorn_test
