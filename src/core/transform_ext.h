#pragma once
// TransformExt: extra operations on the engine's transform for scripts and
// native code: lookups of children by path, components by type or type
// name, placement read and written as separate floats, and the forms whose
// name argument is an index into StringMappingData. ComponentExt and
// GameObjectExt (component_ext.h, game_object_ext.h) offer the same on
// their receivers' transforms. Main thread.

#include <string>
#include <string_view>
#include <vector>

#include "kiln/game_object.h"
#include "kiln/math/vector3.h"
#include "kiln/transform.h"

namespace vorn {

class TransformExt {
 public:
  // --- lookups -----------------------------------------------------------------
  // The child at a direct name or "/"-separated path below `t`, or null.
  static kiln::Transform* NodeByName(const kiln::Transform& t, std::string_view name);
  static kiln::Transform* NodeByName(const kiln::Transform& t, int name);
  // The component of that type on the child at the path; null when either is missing.
  static kiln::Component* ComponentByName(const kiln::Transform& t, std::string_view name,
                                          std::string_view typeName);
  static kiln::Component* ComponentByName(const kiln::Transform& t, int name, int typeName);
  template <class T>
  static T* ComponentByName(const kiln::Transform& t, std::string_view name) {
    kiln::Transform* child = NodeByName(t, name);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
  }
  // Every component of that type on `t`'s own object.
  static std::vector<kiln::Component*> ComponentsByName(const kiln::Transform& t, std::string_view typeName);

  // --- components ------------------------------------------------------------------
  // Null (logged by the engine) for an unknown or abstract type name.
  static kiln::Component* AddComponent(const kiln::Transform& t, std::string_view typeName);
  static kiln::Component* GetComponent(const kiln::Transform& t, std::string_view typeName);
  static kiln::Component* GetComponent(const kiln::Transform& t, int typeName);
  // The component, added first when missing.
  static kiln::Component* AttachComponent(const kiln::Transform& t, std::string_view typeName);
  // Destroys the component (at the end of the frame) when there is one.
  static void RemoveComponent(const kiln::Transform& t, std::string_view typeName);
  template <class T>
  static T& AttachComponent(const kiln::Transform& t) {
    if (T* found = t.gameObject().GetComponent<T>()) return *found;
    return t.gameObject().AddComponent<T>();
  }
  template <class T>
  static void RemoveComponent(const kiln::Transform& t) {
    if (T* found = t.gameObject().GetComponent<T>()) DestroyComponent(*found);
  }

  static void SetActive(const kiln::Transform& t, bool active) { t.gameObject().SetActive(active); }

  // --- placement -------------------------------------------------------------------
  static void SetLocalPosition(kiln::Transform& t, float x, float y, float z);
  static void SetPosition(kiln::Transform& t, float x, float y, float z);
  static void SetLocalScale(kiln::Transform& t, float x, float y, float z);
  static void SetLocalEulerAngles(kiln::Transform& t, float x, float y, float z);
  // The quaternion is normalised; a zero (or not finite) one gives identity.
  static void SetLocalRotation(kiln::Transform& t, float x, float y, float z, float w);
  static void SetRotation(kiln::Transform& t, float x, float y, float z, float w);
  static void GetPosition(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetLocalPosition(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetLossyScale(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetLocalScale(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetEulerAngles(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetLocalEulerAngles(const kiln::Transform& t, float& x, float& y, float& z);
  static void GetRotation(const kiln::Transform& t, float& x, float& y, float& z, float& w);
  static void GetLocalRotation(const kiln::Transform& t, float& x, float& y, float& z, float& w);
  static void TransformPoint(const kiln::Transform& t, float px, float py, float pz, float& x, float& y,
                             float& z);
  static void InverseTransformPoint(const kiln::Transform& t, float px, float py, float pz, float& x,
                                    float& y, float& z);
  static kiln::Vector3 InverseTransformPoint(const kiln::Transform& t, const kiln::Vector3& point);
  static void AddPosition(kiln::Transform& t, float x, float y, float z, bool isLocal);
  static void MulScale(kiln::Transform& t, float x, float y, float z);
  // A zero vector keeps the rotation and logs a warning.
  static void SetForward(kiln::Transform& t, float x, float y, float z);
  // Renames the object to the cached string at `name`.
  static void SetObjectName(const kiln::Transform& t, int name);

 private:
  static void DestroyComponent(kiln::Component& component);
};

}  // namespace vorn
