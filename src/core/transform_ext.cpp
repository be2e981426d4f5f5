/*
 * Reads and changes a transform, and the components on its object, through plain floats, names and
 * string indexes, keeping no state of its own. The index overloads first turn the number into text
 * through StringMappingData and then do the same lookup as the string forms. Setters pack floats
 * into engine vectors, while the vector getters unpack them through one shared helper. Quaternions
 * and look directions are checked before they reach the engine, because a zero-length one
 * describes no rotation.
 */
#include "core/transform_ext.h"

#include <cmath>
#include <string>

#include "core/string_mapping_data.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "TransformExt";

// Sums the squares in double, so a large float such as 1e30 does not overflow when squared. For
// example (0, 0, 0, 2) has norm 2 and inverse 0.5, which gives (0, 0, 0, 1).
kiln::Quaternion Normalised(float x, float y, float z, float w) {
  const double norm = std::sqrt(double{x} * x + double{y} * y + double{z} * z + double{w} * w);
  // Must come before the division: a NaN, infinite or near-zero norm would otherwise spread into
  // all four parts.
  if (!std::isfinite(norm) || norm < 1e-12) return kiln::Quaternion::identity;
  const auto inv = static_cast<float>(1.0 / norm);
  return kiln::Quaternion(x * inv, y * inv, z * inv, w * inv);
}

// An empty name gives null without asking the type registry.
const kiln::TypeInfo* TypeNamed(const kiln::Transform& t, std::string_view typeName) {
  return typeName.empty() ? nullptr : t.engine().types().FindByName(typeName);
}

void Write(const kiln::Vector3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

}  // namespace

kiln::Transform* TransformExt::NodeByName(const kiln::Transform& t, std::string_view name) { return t.Find(name); }

kiln::Transform* TransformExt::NodeByName(const kiln::Transform& t, int name) {
  return t.Find(StringMappingData::GetLuaCacheString(name));
}

// Finds the child first and then asks its object, so a missing child and an empty type name both
// end in null before the component lookup.
kiln::Component* TransformExt::ComponentByName(const kiln::Transform& t, std::string_view name,
                                               std::string_view typeName) {
  kiln::Transform* child = NodeByName(t, name);
  if (!child || typeName.empty()) return nullptr;
  return child->gameObject().GetComponent(typeName);
}

kiln::Component* TransformExt::ComponentByName(const kiln::Transform& t, int name, int typeName) {
  return ComponentByName(t, StringMappingData::GetLuaCacheString(name), StringMappingData::GetLuaCacheString(typeName));
}

// Resolves the name to a type once and then tests each component against it. An empty or unknown
// name gives an empty list.
std::vector<kiln::Component*> TransformExt::ComponentsByName(const kiln::Transform& t, std::string_view typeName) {
  std::vector<kiln::Component*> found;
  const kiln::TypeInfo* type = TypeNamed(t, typeName);
  if (!type) return found;
  // Components already marked for destruction are still in the list until they are really removed,
  // so they are filtered out here, along with null slots.
  for (kiln::Component* c : t.gameObject().components())
    if (c && c->alive() && !c->destroy_pending() && type->is_instance(*c)) found.push_back(c);
  return found;
}

kiln::Component* TransformExt::AddComponent(const kiln::Transform& t, std::string_view typeName) {
  return t.gameObject().AddComponent(typeName);
}

kiln::Component* TransformExt::GetComponent(const kiln::Transform& t, std::string_view typeName) {
  return typeName.empty() ? nullptr : t.gameObject().GetComponent(typeName);
}

kiln::Component* TransformExt::GetComponent(const kiln::Transform& t, int typeName) {
  return GetComponent(t, StringMappingData::GetLuaCacheString(typeName));
}

// Looks before adding, so an object that already has the component does not get a second one. An
// empty name finds nothing and goes on to AddComponent.
kiln::Component* TransformExt::AttachComponent(const kiln::Transform& t, std::string_view typeName) {
  if (kiln::Component* found = GetComponent(t, typeName)) return found;
  return AddComponent(t, typeName);
}

// Removes just the one component that GetComponent returns; further ones of the same type stay.
void TransformExt::RemoveComponent(const kiln::Transform& t, std::string_view typeName) {
  if (kiln::Component* found = GetComponent(t, typeName)) DestroyComponent(*found);
}

// Both RemoveComponent forms end here, and the component's own engine does the destroying.
void TransformExt::DestroyComponent(kiln::Component& component) { component.engine().Destroy(&component); }

void TransformExt::SetLocalPosition(kiln::Transform& t, float x, float y, float z) { t.set_localPosition({x, y, z}); }
void TransformExt::SetPosition(kiln::Transform& t, float x, float y, float z) { t.set_position({x, y, z}); }
void TransformExt::SetLocalScale(kiln::Transform& t, float x, float y, float z) { t.set_localScale({x, y, z}); }
void TransformExt::SetLocalEulerAngles(kiln::Transform& t, float x, float y, float z) {
  t.set_localEulerAngles({x, y, z});
}
// Callers may pass a quaternion of any length, since it is scaled to unit length before it is
// stored.
void TransformExt::SetLocalRotation(kiln::Transform& t, float x, float y, float z, float w) {
  t.set_localRotation(Normalised(x, y, z, w));
}
void TransformExt::SetRotation(kiln::Transform& t, float x, float y, float z, float w) {
  t.set_rotation(Normalised(x, y, z, w));
}

void TransformExt::GetPosition(const kiln::Transform& t, float& x, float& y, float& z) { Write(t.position(), x, y, z); }
void TransformExt::GetLocalPosition(const kiln::Transform& t, float& x, float& y, float& z) {
  Write(t.localPosition(), x, y, z);
}
void TransformExt::GetLossyScale(const kiln::Transform& t, float& x, float& y, float& z) {
  Write(t.lossyScale(), x, y, z);
}
void TransformExt::GetLocalScale(const kiln::Transform& t, float& x, float& y, float& z) {
  Write(t.localScale(), x, y, z);
}
void TransformExt::GetEulerAngles(const kiln::Transform& t, float& x, float& y, float& z) {
  Write(t.eulerAngles(), x, y, z);
}
void TransformExt::GetLocalEulerAngles(const kiln::Transform& t, float& x, float& y, float& z) {
  Write(t.localEulerAngles(), x, y, z);
}
// Takes the rotation once into a local, so the four outputs belong to the same value.
void TransformExt::GetRotation(const kiln::Transform& t, float& x, float& y, float& z, float& w) {
  const kiln::Quaternion q = t.rotation();
  x = q.x;
  y = q.y;
  z = q.z;
  w = q.w;
}
void TransformExt::GetLocalRotation(const kiln::Transform& t, float& x, float& y, float& z, float& w) {
  const kiln::Quaternion& q = t.localRotation();
  x = q.x;
  y = q.y;
  z = q.z;
  w = q.w;
}

void TransformExt::TransformPoint(const kiln::Transform& t, float px, float py, float pz, float& x, float& y,
                                  float& z) {
  Write(t.TransformPoint({px, py, pz}), x, y, z);
}
void TransformExt::InverseTransformPoint(const kiln::Transform& t, float px, float py, float pz, float& x,
                                         float& y, float& z) {
  Write(t.InverseTransformPoint({px, py, pz}), x, y, z);
}
kiln::Vector3 TransformExt::InverseTransformPoint(const kiln::Transform& t, const kiln::Vector3& point) {
  return t.InverseTransformPoint(point);
}

void TransformExt::AddPosition(kiln::Transform& t, float x, float y, float z, bool isLocal) {
  const kiln::Vector3 offset{x, y, z};
  // The offset is added in the space it is read from: local position (1, 0, 0) plus (0, 2, 0) is
  // stored as local (1, 2, 0), while the other branch does the same sum on the world position.
  if (isLocal) t.set_localPosition(t.localPosition() + offset);
  else t.set_position(t.position() + offset);
}

// Multiplies axis by axis: scale (1, 2, 3) times (2, 2, 0.5) gives (2, 4, 1.5). A factor of 0
// flattens that axis for good, as later factors cannot bring it back.
void TransformExt::MulScale(kiln::Transform& t, float x, float y, float z) {
  const kiln::Vector3& s = t.localScale();
  t.set_localScale({s.x * x, s.y * y, s.z * z});
}

void TransformExt::SetForward(kiln::Transform& t, float x, float y, float z) {
  const kiln::Vector3 forward{x, y, z};
  // The comparison is negated so that NaN, which fails every comparison, is refused too. The limit
  // is on the squared length, so it stands for a length of about 1e-6.
  if (!(forward.sqrMagnitude() > 1e-12f) || !std::isfinite(forward.sqrMagnitude())) {
    VornLog::Warning(kTag, "SetForward: look rotation viewing vector is zero on {0}", t.gameObject().name());
    return;
  }
  t.set_forward(forward);
}

void TransformExt::SetObjectName(const kiln::Transform& t, int name) {
  t.gameObject().set_name(std::string(StringMappingData::GetLuaCacheString(name)));
}

}  // namespace vorn
