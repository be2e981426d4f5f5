/*
 * Answers point, box and ray queries by comparing against the box's min and max corners.
 * SqrDistance builds on ClosestPoint, and the ray test narrows one enter/exit interval across the
 * three axes.
 */
#include "kiln/math/bounds.h"

namespace kiln {

bool Bounds::Contains(const Vector3& point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  const Vector3 other_lo = other.min();
  const Vector3 other_hi = other.max();
  return lo.x <= other_hi.x && hi.x >= other_lo.x && lo.y <= other_hi.y && hi.y >= other_lo.y &&
         lo.z <= other_hi.z && hi.z >= other_lo.z;
}

// Clamps each axis on its own, so a point inside comes back unchanged and its distance is zero.
Vector3 Bounds::ClosestPoint(const Vector3& point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }

float Bounds::SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray) const {
  float distance = 0.0f;
  return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  float enter = Mathf::NegativeInfinity;
  float exit = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    const float origin = ray.origin[axis];
    const float direction = ray.direction[axis];
    if (direction == 0.0f) {
      // Parallel to this slab: dividing would give 0 * inf on its faces.
      if (origin < lo[axis] || origin > hi[axis]) return false;
      continue;
    }
    // Distances are in multiples of the direction's length, so they are world units only for a
    // unit direction.
    float t0 = (lo[axis] - origin) / direction;
    float t1 = (hi[axis] - origin) / direction;
    // A negative direction meets the high face first; swapping keeps t0 as the entry.
    if (t0 > t1) {
      const float tmp = t0;
      t0 = t1;
      t1 = tmp;
    }
    enter = Mathf::Max(enter, t0);
    exit = Mathf::Min(exit, t1);
    // The ray has left one slab before entering another, so it misses the box.
    if (enter > exit) return false;
  }
  if (exit < 0.0f) return false;  // the whole box is behind the origin
  // Written only on a hit. For a box from -1 to 1 and a ray along +x, an origin at x = -3 gives 2,
  // and one at the centre gives -1.
  distance = enter;
  return true;
}

}  // namespace kiln
