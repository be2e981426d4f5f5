#pragma once

#include "kiln/math/ray.h"
#include "kiln/math/vector3.h"

namespace kiln {

// Points p with Dot(normal, p) + distance == 0; normal is unit length and
// points to the positive side.
struct Plane {
  Vector3 normal;
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  Plane(const Vector3& inNormal, const Vector3& inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  // Normal is Cross(b - a, c - a): clockwise points, seen from the positive side.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

  // Signed: positive on the side the normal points to.
  constexpr float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
  constexpr bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  constexpr bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
  constexpr Vector3 ClosestPointOnPlane(const Vector3& point) const {
    return point - normal * GetDistanceToPoint(point);
  }

  constexpr void Flip() { normal = -normal; distance = -distance; }
  constexpr Plane flipped() const {
    Plane p = *this;
    p.Flip();
    return p;
  }

  // True when the ray hits the plane in front of its origin. `enter` is the
  // distance along the ray: negative when the plane is behind, 0 when parallel.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
};

}  // namespace kiln
