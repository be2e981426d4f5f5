#include "kiln/math/math.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::Quaternion;
using kiln::Vector3;
namespace Mathf = kiln::Mathf;

void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Left-handed, Y up, Euler applied Z then X then Y.
TEST(Math, RotationConventions) {
  struct Case {
    Vector3 euler, in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Z first, then X: forward is tipped down by X after the roll.
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
      // Then Y: up turned by X to forward, then by Y to right.
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," +
                 std::to_string(c.euler.z));
    const Quaternion q = Quaternion::Euler(c.euler);
    ExpectNear(q * c.in, c.out);
    // The same rotation as a matrix, and back to the same angles.
    ExpectNear(kiln::Matrix4x4::Rotate(q).MultiplyVector(c.in), c.out);
    ExpectNear(Quaternion::Euler(q.eulerAngles()) * c.in, c.out);
  }
  ExpectNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
}

TEST(Math, TransformMatricesComposeTranslationRotationScale) {
  const auto m = kiln::Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  ExpectNear(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint({3, 2, 3}), {0, 0, 1});
}

TEST(Math, RoundGoesHalfToEven) {
  const std::pair<float, float> cases[] = {
      {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3},
  };
  for (auto [in, want] : cases) {
    EXPECT_EQ(Mathf::Round(in), want) << in;
    EXPECT_EQ(Mathf::RoundToInt(in), static_cast<int>(want)) << in;
  }
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT32_MAX);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Math, ScalarHelpers) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);  // t is clamped
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}

TEST(Math, SmoothDampSettlesWithoutOvershoot) {
  float value = 0, velocity = 0;
  float previous = value;
  for (int frame = 0; frame < 300; ++frame) {
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
    ASSERT_LE(value, 10.0f + 1e-4f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10, 1e-3);
  // Speed limit: never more than maxSpeed per second.
  value = 0, velocity = 0;
  value = Mathf::SmoothDamp(value, 100, velocity, 0.01f, 5, 0.1f);
  EXPECT_LE(value, 0.5f + 1e-4f);
  // No time passed: nothing moves.
  velocity = 3;
  EXPECT_EQ(Mathf::SmoothDamp(4, 10, velocity, 0.3f, Mathf::Infinity, 0), 4);
  EXPECT_EQ(velocity, 3);
}

TEST(Math, FrustumTestSeesWhatIsInFront) {
  const auto proj = kiln::Matrix4x4::Perspective(60, 1, 0.3f, 100);
  // A camera's view space looks down -Z, so a camera at the origin facing
  // world +Z flips Z.
  const auto view = kiln::Matrix4x4::Scale({1, 1, -1});
  const auto planes = kiln::GeometryUtility::CalculateFrustumPlanes(proj * view);
  EXPECT_TRUE(kiln::GeometryUtility::TestPlanesAABB(planes, kiln::Bounds({0, 0, 10}, {1, 1, 1})));
  EXPECT_FALSE(kiln::GeometryUtility::TestPlanesAABB(planes, kiln::Bounds({0, 0, -10}, {1, 1, 1})));
  EXPECT_FALSE(kiln::GeometryUtility::TestPlanesAABB(planes, kiln::Bounds({50, 0, 10}, {1, 1, 1})));
}

}  // namespace
