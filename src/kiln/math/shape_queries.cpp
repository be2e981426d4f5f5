/*
 * Casts rays against spheres, oriented boxes and capsules, and tests spheres for overlap with
 * boxes and capsules. The ray tests treat ray.direction as unit length, so the returned distance
 * is also the ray parameter. RayCapsule combines RaySphere at both ends with its own test of the
 * side. The overlap tests find the closest point of the shape and compare squared distances, which
 * needs no square root.
 */
#include "kiln/math/shape_queries.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Below this a direction component counts as parallel to a face.
constexpr float kParallel = 1e-8f;

// Unlike Vector3::normalized(), this has no cutoff at kNormalizeEpsilon: only a zero length gives
// zero, so hits on very small shapes keep a usable normal.
Vector3 Unit(const Vector3& v) {
  const float length = v.magnitude();
  return length > 0 ? v / length : Vector3::zero;
}

}  // namespace

std::array<Vector3, 3> OrientedBox::axes() const {
  return {rotation * Vector3::right, rotation * Vector3::up, rotation * Vector3::forward};
}

// Works in the box's own axes: the offset is projected on each axis, clamped to the half-size and
// added back. With a half-size of 2, an offset of 5 becomes 2 and one of 1 stays, so a point
// inside comes back as itself, up to rounding. Extents must not be negative, since std::clamp
// needs low <= high.
Vector3 OrientedBox::ClosestPoint(const Vector3& point) const {
  const auto axis = axes();
  const Vector3 offset = point - center;
  Vector3 out = center;
  for (int i = 0; i < 3; ++i) out += axis[i] * std::clamp(Vector3::Dot(offset, axis[i]), -extents[i], extents[i]);
  return out;
}

Bounds OrientedBox::bounds() const {
  const auto axis = axes();
  Vector3 half;
  // The world half-size on axis i sums how far each box axis reaches along it. A box with extents
  // (1, 1, 1) turned 45 degrees about Y gets 0.707 + 0 + 0.707 = 1.414 on X.
  for (int i = 0; i < 3; ++i)
    half[i] = std::abs(axis[0][i]) * extents.x + std::abs(axis[1][i]) * extents.y + std::abs(axis[2][i]) * extents.z;
  return Bounds(center, half * 2.0f);
}

Bounds Capsule::bounds() const {
  const Vector3 r{radius, radius, radius};
  return Bounds::FromMinMax(Vector3::Min(start, end) - r, Vector3::Max(start, end) + r);
}

Vector3 ClosestPointOnSegment(const Vector3& start, const Vector3& end, const Vector3& point) {
  const Vector3 along = end - start;
  const float length_sq = along.sqrMagnitude();
  // Avoids dividing by zero below; a capsule whose ends coincide thus behaves as a sphere.
  if (length_sq <= 0) return start;
  const float t = std::clamp(Vector3::Dot(point - start, along) / length_sq, 0.0f, 1.0f);
  return start + along * t;
}

std::optional<ShapeHit> RaySphere(const Ray& ray, const Vector3& center, float radius) {
  const Vector3 m = ray.origin - center;
  const float b = Vector3::Dot(m, ray.direction);
  const float c = m.sqrMagnitude() - radius * radius;
  // Past this line c > 0 and b <= 0, so the smaller root taken below cannot be negative.
  if (c <= 0 || b > 0) return std::nullopt;  // inside, or pointing away
  const float discriminant = b * b - c;
  if (discriminant < 0) return std::nullopt;
  // Smaller root of t*t + 2*b*t + c = 0, the entry point. From 5 units before the center with
  // radius 1: b = -5, c = 24, discriminant 1, t = 4.
  const float t = -b - std::sqrt(discriminant);
  return ShapeHit{t, Unit(ray.GetPoint(t) - center)};
}

// Slab test: each pair of faces gives an interval of t in which the ray is between them, and the
// ray hits where all three intervals overlap.
std::optional<ShapeHit> RayBox(const Ray& ray, const OrientedBox& box) {
  const auto axis = box.axes();
  const Vector3 offset = ray.origin - box.center;
  float enter = -Mathf::Infinity, leave = Mathf::Infinity;
  int enter_axis = -1;
  float enter_sign = 0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float o = Vector3::Dot(offset, axis[i]);
    const float d = Vector3::Dot(ray.direction, axis[i]);
    const float h = box.extents[i];
    if (std::abs(o) > h) inside = false;
    // A ray parallel to these faces never crosses them, so it either misses outright or this axis
    // sets no limit. Skipping it also avoids a division by almost zero.
    if (std::abs(d) < kParallel) {
      if (std::abs(o) > h) return std::nullopt;
      continue;
    }
    float near_t = (-h - o) / d, far_t = (h - o) / d;
    if (near_t > far_t) std::swap(near_t, far_t);
    // The last slab entered is the face that is hit. Moving along +axis enters through the
    // negative face, hence the sign opposite to d. On a tie at an edge or corner the lower axis
    // index wins.
    if (near_t > enter) {
      enter = near_t;
      enter_axis = i;
      enter_sign = d > 0 ? -1.0f : 1.0f;
    }
    leave = std::min(leave, far_t);
    if (enter > leave) return std::nullopt;
  }
  // An origin on a face still counts as inside, because only abs(o) > h clears the flag. A
  // negative enter means the box is behind the ray.
  if (inside || enter_axis < 0 || enter < 0) return std::nullopt;
  return ShapeHit{enter, axis[enter_axis] * enter_sign};
}

std::optional<ShapeHit> RayCapsule(const Ray& ray, const Capsule& capsule) {
  const Vector3 from_origin = ClosestPointOnSegment(capsule.start, capsule.end, ray.origin);
  // Tested against the whole capsule first: an origin within the side but outside both end spheres
  // could otherwise report a hit on an end sphere from within.
  if ((ray.origin - from_origin).sqrMagnitude() <= capsule.radius * capsule.radius) return std::nullopt;
  // The capsule is the union of its side and its two end spheres; from
  // outside, the first entry into the union is the first entry into a part.
  std::optional<ShapeHit> best;
  auto keep = [&](std::optional<ShapeHit> hit) {
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  };
  keep(RaySphere(ray, capsule.start, capsule.radius));
  keep(RaySphere(ray, capsule.end, capsule.radius));
  const Vector3 along = capsule.end - capsule.start;
  const float length = along.magnitude();
  if (length > 0) {
    const Vector3 u = along / length;
    const Vector3 m = ray.origin - capsule.start;
    // Dropping the parts along the axis leaves a ray against a circle. d_side is usually shorter
    // than 1, so the quadratic keeps its factor a, unlike in RaySphere.
    const Vector3 m_side = m - u * Vector3::Dot(m, u);
    const Vector3 d_side = ray.direction - u * Vector3::Dot(ray.direction, u);
    const float a = d_side.sqrMagnitude();
    const float b = Vector3::Dot(m_side, d_side);
    const float c = m_side.sqrMagnitude() - capsule.radius * capsule.radius;
    const float discriminant = b * b - a * c;
    // A ray along the axis, or one starting within the endless cylinder but beyond an end, can
    // enter only through an end sphere.
    if (a > kParallel && c > 0 && discriminant >= 0) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      // Position of the hit along the axis; outside 0..length the endless cylinder is not part of
      // the capsule.
      const float s = Vector3::Dot(m + ray.direction * t, u);
      if (t >= 0 && s >= 0 && s <= length) keep(ShapeHit{t, Unit(m_side + d_side * t)});
    }
  }
  return best;
}

bool SphereOverlapsBox(const Vector3& center, float radius, const OrientedBox& box) {
  return (box.ClosestPoint(center) - center).sqrMagnitude() <= radius * radius;
}

bool SphereOverlapsCapsule(const Vector3& center, float radius, const Capsule& capsule) {
  const float reach = radius + capsule.radius;
  return (ClosestPointOnSegment(capsule.start, capsule.end, center) - center).sqrMagnitude() <= reach * reach;
}

}  // namespace kiln
