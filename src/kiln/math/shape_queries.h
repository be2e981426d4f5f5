#pragma once
// Exact ray and sphere tests against the physics shapes, in world space.
// A ray that starts inside (or on) a shape does not hit it, as the engine's
// queries report only where a ray enters.

#include <array>
#include <optional>

#include "kiln/math/bounds.h"
#include "kiln/math/quaternion.h"
#include "kiln/math/ray.h"
#include "kiln/math/vector3.h"

namespace kiln {

struct ShapeHit {
  float distance = 0;
  Vector3 normal;  // unit, facing the ray's origin side
};

// A box turned by `rotation` about its center.
struct OrientedBox {
  Vector3 center;
  Vector3 extents;  // half-size along each of the box's own axes
  Quaternion rotation = Quaternion::identity;

  std::array<Vector3, 3> axes() const;
  Vector3 ClosestPoint(const Vector3& point) const;
  Bounds bounds() const;  // the world axis-aligned box around it
};

// A segment swept by a sphere.
struct Capsule {
  Vector3 start;
  Vector3 end;
  float radius = 0;

  Bounds bounds() const;
};

Vector3 ClosestPointOnSegment(const Vector3& start, const Vector3& end, const Vector3& point);

std::optional<ShapeHit> RaySphere(const Ray& ray, const Vector3& center, float radius);
std::optional<ShapeHit> RayBox(const Ray& ray, const OrientedBox& box);
std::optional<ShapeHit> RayCapsule(const Ray& ray, const Capsule& capsule);

// Touching counts as overlapping.
bool SphereOverlapsBox(const Vector3& center, float radius, const OrientedBox& box);
bool SphereOverlapsCapsule(const Vector3& center, float radius, const Capsule& capsule);

}  // namespace kiln
