/*
 * Checks two parts of the engine: transforms, with lookup by path and world positions through
 * parents, and touches, whose changes are queued and show only after the next step. Each test
 * builds its own Engine.
 */
#include "kiln/engine.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const kiln::Vector3& got, const kiln::Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(Hierarchy, FindByPathAndWorldPositions) {
  kiln::Engine engine;
  kiln::GameObject& root = engine.CreateGameObject("root");
  kiln::GameObject& arm = engine.CreateGameObject("arm");
  kiln::GameObject& hand = engine.CreateGameObject("hand");
  arm.transform().SetParent(&root.transform());
  hand.transform().SetParent(&arm.transform());
  EXPECT_EQ(root.transform().Find("arm/hand"), &hand.transform());
  EXPECT_EQ(root.transform().Find("hand"), nullptr);  // direct children only
  EXPECT_EQ(root.transform().Find(""), nullptr);
  EXPECT_EQ(engine.Find("root/arm/hand"), &hand);
  // A leading slash is accepted, and both forms start from a root object.
  EXPECT_EQ(engine.Find("/root/arm"), &arm);

  root.transform().set_position({10, 0, 0});
  root.transform().set_rotation(kiln::Quaternion::Euler(0, 90, 0));
  arm.transform().set_localPosition({0, 0, 1});
  // Root's turn of 90 degrees about y takes the local (0,0,1) to (1,0,0), and root's position adds
  // 10 on x, which gives (11,0,0).
  ExpectNear(arm.transform().position(), {11, 0, 0});
  // Re-parenting keeps the world position unless asked not to.
  arm.transform().SetParent(nullptr);
  ExpectNear(arm.transform().position(), {11, 0, 0});
  // Not kept: the local position (11,0,0) is now turned and moved by root.
  arm.transform().SetParent(&root.transform(), /*world_position_stays=*/false);
  // The same turn takes (11,0,0) to (0,0,-11); adding root's (10,0,0) gives (10,0,-11).
  ExpectNear(arm.transform().position(), {10, 0, -11});
  // The hand was parented while everything stood at the origin, so its local position is zero and
  // it sits where the arm is.
  ExpectNear(hand.transform().position(), {10, 0, -11});
}

TEST(InputTouches, AnEndedTouchIsCountedInItsLastFrame) {
  kiln::Engine engine;
  kiln::Input& input = engine.input();
  input.BeginTouch(7, {1, 2});
  EXPECT_EQ(input.touchCount(), 0);  // takes effect next frame
  engine.step(0.016);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, kiln::TouchPhase::Began);
  engine.step(0.016);
  EXPECT_EQ(input.GetTouch(0).phase, kiln::TouchPhase::Stationary);
  input.MoveTouch(7, {3, 4});
  // Moved and ended between the same two steps: the next frame reports Ended, not a move.
  input.EndTouch(7);
  engine.step(0.016);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, kiln::TouchPhase::Ended);
  engine.step(0.016);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.GetTouch(5).phase, kiln::TouchPhase::Began);  // out of range: a default touch
}

}  // namespace
