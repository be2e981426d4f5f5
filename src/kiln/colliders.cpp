/*
 * Turns each collider's local shape into a world shape, then hands it to the shape queries for ray
 * casts and sphere overlaps. The world shape is built anew from the transform on each call, so
 * nothing here needs updating when an object moves. Ray casts all end in ToHit, which applies the
 * distance limit and names the collider that was hit.
 */
#include "kiln/colliders.h"

#include <algorithm>
#include <cmath>

#include "kiln/transform.h"

namespace kiln {

namespace {

// Mirrored objects have negative scales, which would otherwise give negative extents and radii.
Vector3 AbsScale(const Transform& t) {
  const Vector3 s = t.lossyScale();
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

OrientedBox BoxOf(const Transform& t, const Vector3& center, const Vector3& size) {
  // The box holds half extents: a size of 2 at scale -3 gives 3. The center goes through the full
  // transform, so it is scaled and turned as well.
  return {t.TransformPoint(center), Vector3::Scale(size, AbsScale(t)) * 0.5f, t.rotation()};
}

std::optional<RaycastHit> ToHit(const Ray& ray, std::optional<ShapeHit> hit, float maxDistance,
                                Collider& collider) {
  // The shape queries take no limit, so a hit that is too far is dropped here. One at exactly
  // maxDistance still counts.
  if (!hit || hit->distance > maxDistance) return std::nullopt;
  return RaycastHit{ray.GetPoint(hit->distance), hit->normal, hit->distance, Ref<Collider>(&collider)};
}

}  // namespace

OrientedBox BoxCollider::worldBox() const { return BoxOf(transform(), center, size); }

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) {
  return ToHit(ray, RayBox(ray, worldBox()), maxDistance, *this);
}

bool BoxCollider::OverlapsSphere(const Vector3& point, float r) const {
  return SphereOverlapsBox(point, r, worldBox());
}

Vector3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
  const Vector3 s = AbsScale(transform());
  return radius * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
  const float r = worldRadius();
  return Bounds(worldCenter(), Vector3{r, r, r} * 2.0f);
}

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) {
  return ToHit(ray, RaySphere(ray, worldCenter(), worldRadius()), maxDistance, *this);
}

bool SphereCollider::OverlapsSphere(const Vector3& point, float r) const {
  const float reach = worldRadius() + r;
  // Comparing squares avoids a square root, and spheres that just touch count as overlapping.
  return (worldCenter() - point).sqrMagnitude() <= reach * reach;
}

Capsule CapsuleCollider::worldCapsule() const {
  const int axis = std::clamp(direction, 0, 2);
  const Vector3 s = AbsScale(transform());
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, s[i]);
  const float r = radius * across;
  // The radius grows by the larger of the two scales across the axis, the height by the scale
  // along it. With radius 0.5, height 2 and scale (1, 3, 2) along Y, r is 1 and the half segment
  // is 3 - 1 = 2. At scale (4, 1, 4) it would be 1 - 2, so it is held at 0 and the capsule becomes
  // a sphere of radius 2.
  const float half_segment = std::max(0.0f, height * s[axis] * 0.5f - r);
  Vector3 local_axis;
  local_axis[axis] = 1;
  const Vector3 mid = transform().TransformPoint(center);
  // Only the rotation is applied, as half_segment already includes the scale.
  const Vector3 along = transform().rotation() * local_axis * half_segment;
  return {mid - along, mid + along, r};
}

std::optional<RaycastHit> CapsuleCollider::Raycast(const Ray& ray, float maxDistance) {
  return ToHit(ray, RayCapsule(ray, worldCapsule()), maxDistance, *this);
}

bool CapsuleCollider::OverlapsSphere(const Vector3& point, float r) const {
  return SphereOverlapsCapsule(point, r, worldCapsule());
}

std::optional<OrientedBox> MeshCollider::worldBox() const {
  const Mesh* mesh = shared_mesh_.get();
  if (!mesh) return std::nullopt;
  return BoxOf(transform(), mesh->bounds().center, mesh->bounds().size());
}

Bounds MeshCollider::bounds() const {
  if (auto box = worldBox()) return box->bounds();
  return Collider::bounds();
}

std::optional<RaycastHit> MeshCollider::Raycast(const Ray& ray, float maxDistance) {
  auto box = worldBox();
  return box ? ToHit(ray, RayBox(ray, *box), maxDistance, *this) : std::nullopt;
}

bool MeshCollider::OverlapsSphere(const Vector3& point, float r) const {
  auto box = worldBox();
  return box && SphereOverlapsBox(point, r, *box);
}

}  // namespace kiln
