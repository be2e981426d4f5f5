/*
 * Gives a component and a scene object one set of static calls that end in TransformExt. A call
 * takes its receiver by reference, turns it into a transform with TransformOf and hands the
 * remaining arguments on in the same order, so results and failures are those of TransformExt. The
 * class holds no data, and one template serves both receivers, which differ only in the three
 * members that need a component.
 */
#pragma once
// ComponentExt and GameObjectExt: the TransformExt family on a component
// (its object's transform) and on a scene object (its transform). The
// members each lacks (see TransformExt) are left out by constraint.

#include <concepts>
#include <string_view>
#include <vector>

#include "core/transform_ext.h"
#include "kiln/component.h"
#include "kiln/game_object.h"

namespace vorn {

// The members use a receiver only through its transform(), so the two aliases at the end need no
// code of their own.
template <class Receiver>
class ReceiverExt {
 public:
  // An exact match: a class derived from kiln::Component would make this false. ComponentExt still
  // accepts derived components, since its parameter is a reference to the base.
  static constexpr bool kIsComponent = std::same_as<Receiver, kiln::Component>;

  // Constness stops at the receiver: the transform comes back mutable, which lets the setters
  // below take a const reference.
  static kiln::Transform& TransformOf(const Receiver& r) { return r.transform(); }

  static kiln::Transform* NodeByName(const Receiver& r, std::string_view name) {
    return TransformExt::NodeByName(TransformOf(r), name);
  }
  static kiln::Transform* NodeByName(const Receiver& r, int name) { return TransformExt::NodeByName(TransformOf(r), name); }
  static kiln::Component* ComponentByName(const Receiver& r, std::string_view name, std::string_view typeName) {
    return TransformExt::ComponentByName(TransformOf(r), name, typeName);
  }
  // Both arguments must be of the same kind. A call such as ("hand", 7) matches neither overload,
  // because a string literal does not convert to int and 7 does not convert to string_view.
  static kiln::Component* ComponentByName(const Receiver& r, int name, int typeName) {
    return TransformExt::ComponentByName(TransformOf(r), name, typeName);
  }
  static std::vector<kiln::Component*> ComponentsByName(const Receiver& r, std::string_view typeName) {
    return TransformExt::ComponentsByName(TransformOf(r), typeName);
  }
  // The constraint sits on the member and not on the class, so GameObjectExt still instantiates
  // and only a use of this member through it fails to compile.
  static kiln::Component* AddComponent(const Receiver& r, std::string_view typeName)
    requires kIsComponent
  {
    return TransformExt::AddComponent(TransformOf(r), typeName);
  }
  static kiln::Component* GetComponent(const Receiver& r, std::string_view typeName)
    requires kIsComponent
  {
    return TransformExt::GetComponent(TransformOf(r), typeName);
  }
  static void SetActive(const Receiver& r, bool active)
    requires kIsComponent
  {
    TransformExt::SetActive(TransformOf(r), active);
  }
  static kiln::Component* AttachComponent(const Receiver& r, std::string_view typeName) {
    return TransformExt::AttachComponent(TransformOf(r), typeName);
  }
  static void RemoveComponent(const Receiver& r, std::string_view typeName) {
    TransformExt::RemoveComponent(TransformOf(r), typeName);
  }
  // T appears in no parameter, so the caller has to spell it out, and that picks this overload
  // over the one taking a name. It returns a reference where the other returns a pointer.
  template <class T>
  static T& AttachComponent(const Receiver& r) {
    return TransformExt::AttachComponent<T>(TransformOf(r));
  }
  template <class T>
  static void RemoveComponent(const Receiver& r) {
    TransformExt::RemoveComponent<T>(TransformOf(r));
  }

  static void SetLocalPosition(const Receiver& r, float x, float y, float z) {
    TransformExt::SetLocalPosition(TransformOf(r), x, y, z);
  }
  static void SetPosition(const Receiver& r, float x, float y, float z) { TransformExt::SetPosition(TransformOf(r), x, y, z); }
  static void SetLocalScale(const Receiver& r, float x, float y, float z) {
    TransformExt::SetLocalScale(TransformOf(r), x, y, z);
  }
  static void SetLocalEulerAngles(const Receiver& r, float x, float y, float z) {
    TransformExt::SetLocalEulerAngles(TransformOf(r), x, y, z);
  }
  // The order is x, y, z, w. All four are plain floats, so a swapped pair compiles without
  // complaint.
  static void SetLocalRotation(const Receiver& r, float x, float y, float z, float w) {
    TransformExt::SetLocalRotation(TransformOf(r), x, y, z, w);
  }
  static void SetRotation(const Receiver& r, float x, float y, float z, float w) {
    TransformExt::SetRotation(TransformOf(r), x, y, z, w);
  }
  static void GetPosition(const Receiver& r, float& x, float& y, float& z) { TransformExt::GetPosition(TransformOf(r), x, y, z); }
  static void GetLocalPosition(const Receiver& r, float& x, float& y, float& z) {
    TransformExt::GetLocalPosition(TransformOf(r), x, y, z);
  }
  // Only the getter exists here; scale is written through SetLocalScale.
  static void GetLossyScale(const Receiver& r, float& x, float& y, float& z) {
    TransformExt::GetLossyScale(TransformOf(r), x, y, z);
  }
  static void GetLocalScale(const Receiver& r, float& x, float& y, float& z) {
    TransformExt::GetLocalScale(TransformOf(r), x, y, z);
  }
  static void GetEulerAngles(const Receiver& r, float& x, float& y, float& z) {
    TransformExt::GetEulerAngles(TransformOf(r), x, y, z);
  }
  static void GetLocalEulerAngles(const Receiver& r, float& x, float& y, float& z) {
    TransformExt::GetLocalEulerAngles(TransformOf(r), x, y, z);
  }
  static void GetRotation(const Receiver& r, float& x, float& y, float& z, float& w) {
    TransformExt::GetRotation(TransformOf(r), x, y, z, w);
  }
  static void GetLocalRotation(const Receiver& r, float& x, float& y, float& z, float& w) {
    TransformExt::GetLocalRotation(TransformOf(r), x, y, z, w);
  }
  // The input point is copied into px, py and pz, so a caller may pass the same three variables as
  // input and output.
  static void TransformPoint(const Receiver& r, float px, float py, float pz, float& x, float& y, float& z) {
    TransformExt::TransformPoint(TransformOf(r), px, py, pz, x, y, z);
  }
  static void InverseTransformPoint(const Receiver& r, float px, float py, float pz, float& x, float& y, float& z) {
    TransformExt::InverseTransformPoint(TransformOf(r), px, py, pz, x, y, z);
  }
  static void SetObjectName(const Receiver& r, int name) { TransformExt::SetObjectName(TransformOf(r), name); }
};

using ComponentExt = ReceiverExt<kiln::Component>;
using GameObjectExt = ReceiverExt<kiln::GameObject>;

}  // namespace vorn
