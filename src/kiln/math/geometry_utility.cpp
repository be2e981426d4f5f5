#include "kiln/math/geometry_utility.h"

namespace kiln::GeometryUtility {
namespace {

// Inside the clip volume means -w <= x, y, z <= w, so each plane is row 3 plus
// or minus one of the other rows.
Plane PlaneFromRow(const Vector4& row) {
  const Vector3 n{row.x, row.y, row.z};
  const float length = n.magnitude();
  if (length == 0.0f) return {};
  Plane plane;
  plane.normal = n / length;
  plane.distance = row.w / length;
  return plane;
}

}  // namespace

std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection) {
  const Vector4 x = worldToProjection.GetRow(0);
  const Vector4 y = worldToProjection.GetRow(1);
  const Vector4 z = worldToProjection.GetRow(2);
  const Vector4 w = worldToProjection.GetRow(3);
  std::array<Plane, 6> planes;
  planes[kLeft] = PlaneFromRow(w + x);
  planes[kRight] = PlaneFromRow(w - x);
  planes[kBottom] = PlaneFromRow(w + y);
  planes[kTop] = PlaneFromRow(w - y);
  planes[kNear] = PlaneFromRow(w + z);
  planes[kFar] = PlaneFromRow(w - z);
  return planes;
}

bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
  for (const Plane& plane : planes) {
    // The box corner furthest along the normal; if even it is outside, all are.
    const Vector3 reach{bounds.extents.x * Mathf::Abs(plane.normal.x), bounds.extents.y * Mathf::Abs(plane.normal.y),
                        bounds.extents.z * Mathf::Abs(plane.normal.z)};
    const float radius = reach.x + reach.y + reach.z;
    if (plane.GetDistanceToPoint(bounds.center) + radius < 0.0f) return false;
  }
  return true;
}

}  // namespace kiln::GeometryUtility
