/*
 * Answers circle overlaps for 2D colliders by taking their world placement from the 3D transform
 * and dropping Z. Touching edges count as an overlap for both shapes.
 */
#include "kiln/colliders_2d.h"

#include <algorithm>
#include <cmath>

#include "kiln/math/mathf.h"
#include "kiln/transform.h"

namespace kiln {

namespace {

Vector2 Planar(const Vector3& v) { return {v.x, v.y}; }

}  // namespace

Vector2 CircleCollider2D::worldCenter() const { return Planar(transform().TransformPoint({offset.x, offset.y, 0})); }

float CircleCollider2D::worldRadius() const {
  const Vector3 s = transform().lossyScale();
  return radius * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapsCircle(const Vector2& center, float r) const {
  const float reach = worldRadius() + r;
  return (worldCenter() - center).sqrMagnitude() <= reach * reach;
}

bool BoxCollider2D::OverlapsCircle(const Vector2& center, float r) const {
  const Transform& t = transform();
  const Vector3 s = t.lossyScale();
  const Vector2 half{std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f};
  const Vector2 box_center = Planar(t.TransformPoint({offset.x, offset.y, 0}));
  // Only the turn about Z is used, so a tilt about X or Y doesn't change the box's axes here.
  const float turn = t.eulerAngles().z * Mathf::Deg2Rad;
  const Vector2 x_axis{std::cos(turn), std::sin(turn)}, y_axis{-std::sin(turn), std::cos(turn)};
  const Vector2 d = center - box_center;
  // Clamping the offset along each box axis gives the box's nearest point. For a 2 by 2 unturned
  // box at the origin and a center at (3, 0), that is (1, 0), so r = 2 just touches. A center
  // inside is its own nearest point and overlaps at distance 0.
  const float along_x = std::clamp(Vector2::Dot(d, x_axis), -half.x, half.x);
  const float along_y = std::clamp(Vector2::Dot(d, y_axis), -half.y, half.y);
  const Vector2 nearest = box_center + x_axis * along_x + y_axis * along_y;
  return (nearest - center).sqrMagnitude() <= r * r;
}

}  // namespace kiln
