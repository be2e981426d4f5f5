#pragma once

#include "kiln/math/ray.h"
#include "kiln/math/vector3.h"

namespace kiln {

// Axis-aligned box stored as center and half-size (extents).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, as the engine's constructor does.
  constexpr Bounds(const Vector3& center_value, const Vector3& size)
      : center(center_value), extents(size * 0.5f) {}

  static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }

  constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  constexpr void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  constexpr void Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  // Grows the size (not the extents) by amount on each axis.
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

  // Faces count as inside.
  bool Contains(const Vector3& point) const;
  // Touching faces count as intersecting.
  bool Intersects(const Bounds& other) const;
  // Zero inside the box.
  float SqrDistance(const Vector3& point) const;
  Vector3 ClosestPoint(const Vector3& point) const;
  bool IntersectRay(const Ray& ray) const;
  // `distance` is where the ray enters the box; negative when the origin is inside.
  bool IntersectRay(const Ray& ray, float& distance) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace kiln
