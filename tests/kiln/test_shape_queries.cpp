/*
 * Compares ray and overlap queries on spheres, boxes and capsules with distances and normals
 * worked out by hand. The ray tests are tables of RayCase rows passed to ExpectHit, which checks
 * one result against its row. Touching counts as a hit or an overlap, while a ray that starts
 * inside a shape hits nothing. Box sizes are half-extents, measured from the centre to a face.
 */
#include "kiln/math/shape_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using kiln::Quaternion;
using kiln::Ray;
using kiln::Vector3;

struct RayCase {
  std::string name;
  Ray ray;
  // When this is empty, the row's normal is not looked at.
  std::optional<float> distance;  // none: no hit
  Vector3 normal;
};

void ExpectHit(const RayCase& c, const std::optional<kiln::ShapeHit>& hit) {
  // A failed ASSERT returns from this function alone, so the caller's remaining rows still run. It
  // also guards the reads of both optionals below.
  ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
  if (!hit) return;
  EXPECT_NEAR(hit->distance, *c.distance, 1e-4) << c.name;
  EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4) << c.name;
  EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4) << c.name;
  EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4) << c.name;
}

constexpr float kHalfRoot2 = 0.70710678f;

TEST(ShapeQueries, RayMeetsSphere) {
  // At x = 0.5 the unit sphere's surface lies sqrt(1 - 0.25) = 0.866 in front of its centre, so
  // the ray from z = -5 travels 4.134. At x = 1 it just touches and still hits; at 1.01 it misses.
  const RayCase cases[] = {
      {"Centre", Ray({0, 0, -5}, Vector3::forward), 4.0f, {0, 0, -1}},
      {"OffCentre", Ray({0.5f, 0, -5}, Vector3::forward), 5 - std::sqrt(0.75f), {0.5f, 0, -std::sqrt(0.75f)}},
      {"Grazing", Ray({1, 0, -5}, Vector3::forward), 5.0f, {1, 0, 0}},
      {"Beside", Ray({1.01f, 0, -5}, Vector3::forward), std::nullopt, {}},
      {"PointingAway", Ray({0, 0, -5}, Vector3::back), std::nullopt, {}},
      {"FromInside", Ray({0, 0, 0.5f}, Vector3::forward), std::nullopt, {}},
      {"NoDirection", Ray({0, 0, -5}, Vector3::zero), std::nullopt, {}},
  };
  for (const RayCase& c : cases) ExpectHit(c, kiln::RaySphere(c.ray, Vector3::zero, 1));
}

TEST(ShapeQueries, RayMeetsTurnedBox) {
  // The slanted ray's direction is not of unit length, yet the distance is a true length: 4 along
  // x and 4 along z give sqrt(32). It meets the edge where the x and z faces join, and the
  // expected normal is that of the x face.
  const kiln::OrientedBox cube{Vector3::zero, Vector3::one, Quaternion::identity};
  // Turned by 45 degrees, the corner reaches sqrt(2) = 1.414 along x, so a ray at 1.2 hits and one
  // at 1.5 misses. At x = 0.5 the face is 1.414 - 0.5 = 0.914 in front of the centre.
  const kiln::OrientedBox diamond{Vector3::zero, Vector3::one, Quaternion::Euler(0, 45, 0)};
  const kiln::OrientedBox plank{{0, 0, 0}, {2, 1, 1}, Quaternion::identity};
  const struct {
    kiln::OrientedBox box;
    RayCase c;
  } cases[] = {
      {cube, {"FrontFace", Ray({0, 0, -5}, Vector3::forward), 4.0f, {0, 0, -1}}},
      {cube, {"TopFace", Ray({0.3f, 5, 0.2f}, Vector3::down), 4.0f, {0, 1, 0}}},
      {cube, {"Slanted", Ray({-5, 0, -5}, Vector3{1, 0, 1}), std::sqrt(32.0f), {-1, 0, 0}}},
      {cube, {"Beside", Ray({0, 1.5f, -5}, Vector3::forward), std::nullopt, {}}},
      {cube, {"ParallelOutside", Ray({0, 2, -5}, Vector3::forward), std::nullopt, {}}},
      {cube, {"FromInside", Ray({0, 0, 0}, Vector3::forward), std::nullopt, {}}},
      {cube, {"Behind", Ray({0, 0, 5}, Vector3::forward), std::nullopt, {}}},
      // Turned a quarter: the ray at x = 0.5 meets the slanted face nearer the corner.
      {diamond, {"TurnedFace", Ray({0.5f, 0, -5}, Vector3::forward), 5 - (std::sqrt(2.0f) - 0.5f), {kHalfRoot2, 0, -kHalfRoot2}}},
      {diamond, {"TurnedReachesPastTheOldSide", Ray({1.2f, 0, -5}, Vector3::forward), 5 - (std::sqrt(2.0f) - 1.2f), {kHalfRoot2, 0, -kHalfRoot2}}},
      {diamond, {"PastTheTurnedCorner", Ray({1.5f, 0, -5}, Vector3::forward), std::nullopt, {}}},
      {plank, {"LongSide", Ray({-5, 0, 0}, Vector3::right), 3.0f, {-1, 0, 0}}},
  };
  for (const auto& row : cases) ExpectHit(row.c, kiln::RayBox(row.c.ray, row.box));
}

TEST(ShapeQueries, RayMeetsCapsule) {
  const kiln::Capsule upright{{0, -1, 0}, {0, 1, 0}, 0.5f};
  // Both ends coincide, so the axis has no length or direction; the query must still work, as for
  // a sphere.
  const kiln::Capsule ball{{0, 0, 0}, {0, 0, 0}, 0.5f};
  // A ray at y = 1.2 passes 0.2 above the cap's centre, where the half-width is sqrt(0.25 - 0.04)
  // = 0.458. Dividing the offsets by the radius gives the normal: -0.917 and 0.2 / 0.5 = 0.4.
  const float cap_x = std::sqrt(0.25f - 0.04f);
  const struct {
    kiln::Capsule capsule;
    RayCase c;
  } cases[] = {
      {upright, {"Side", Ray({-5, 0, 0}, Vector3::right), 4.5f, {-1, 0, 0}}},
      {upright, {"TopCap", Ray({0, 5, 0}, Vector3::down), 3.5f, {0, 1, 0}}},
      {upright, {"CapShoulder", Ray({-5, 1.2f, 0}, Vector3::right), 5 - cap_x, {-cap_x / 0.5f, 0.4f, 0}}},
      {upright, {"AboveTheCap", Ray({-5, 1.6f, 0}, Vector3::right), std::nullopt, {}}},
      {upright, {"FromInside", Ray({0, 0.9f, 0}, Vector3::right), std::nullopt, {}}},
      {upright, {"AlongTheAxisFromBelow", Ray({0, -5, 0}, Vector3::up), 3.5f, {0, -1, 0}}},
      {ball, {"NoSegmentIsASphere", Ray({0, 0, -5}, Vector3::forward), 4.5f, {0, 0, -1}}},
  };
  for (const auto& row : cases) ExpectHit(row.c, kiln::RayCapsule(row.c.ray, row.capsule));
}

TEST(ShapeQueries, SphereOverlapsBoxAndCapsule) {
  const kiln::OrientedBox cube{Vector3::zero, Vector3::one, Quaternion::identity};
  const kiln::OrientedBox diamond{Vector3::zero, Vector3::one, Quaternion::Euler(0, 0, 45)};
  const kiln::Capsule upright{{0, -1, 0}, {0, 1, 0}, 0.5f};
  // The queries run while the table is built. The corner rows bracket sqrt(0.5) = 0.707, the
  // distance from (1.5, 1.5) to the corner (1, 1): 0.72 reaches it and 0.70 does not. The turned
  // box reaches 1.414, a gap of 0.586 that radius 0.6 closes, while the unturned one leaves a gap
  // of 1.
  const struct {
    const char* name;
    bool overlaps;
    bool actual;
  } cases[] = {
      {"TouchingAFace", true, kiln::SphereOverlapsBox({2, 0, 0}, 1, cube)},
      {"JustShort", false, kiln::SphereOverlapsBox({2, 0, 0}, 0.99f, cube)},
      {"NearACorner", true, kiln::SphereOverlapsBox({1.5f, 1.5f, 0}, 0.72f, cube)},
      {"ShortOfACorner", false, kiln::SphereOverlapsBox({1.5f, 1.5f, 0}, 0.70f, cube)},
      {"CentreInside", true, kiln::SphereOverlapsBox({0.2f, 0, 0}, 0.01f, cube)},
      {"TurnedCornerReaches", true, kiln::SphereOverlapsBox({2, 0, 0}, 0.6f, diamond)},
      {"UnturnedDoesNot", false, kiln::SphereOverlapsBox({2, 0, 0}, 0.6f, cube)},
      {"CapsuleSide", true, kiln::SphereOverlapsCapsule({1, 0, 0}, 0.5f, upright)},
      {"CapsuleCap", true, kiln::SphereOverlapsCapsule({0, 2, 0}, 0.5f, upright)},
      {"CapsuleMiss", false, kiln::SphereOverlapsCapsule({1, 1.8f, 0}, 0.3f, upright)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.overlaps) << c.name;
}

TEST(ShapeQueries, BoundsEncloseTheTurnedShapes) {
  const kiln::OrientedBox diamond{{1, 0, 0}, Vector3::one, Quaternion::Euler(0, 0, 45)};
  const kiln::Bounds b = diamond.bounds();
  // Turning about z widens x and y to the half-diagonal sqrt(2) and leaves z at 1.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(b.extents.y, std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(b.extents.z, 1, 1e-4);
  EXPECT_NEAR(b.center.x, 1, 1e-6);
  const kiln::Bounds c = kiln::Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}.bounds();
  // The bounds are the segment's ends pushed out by the radius on all axes: -1 - 0.5 = -1.5 in y.
  EXPECT_EQ(c.min(), Vector3(-0.5f, -1.5f, -0.5f));
  EXPECT_EQ(c.max(), Vector3(0.5f, 1.5f, 0.5f));
}

}  // namespace
