/*
 * Declares the node that places an object in space and in the scene tree. Local getters and
 * setters touch the stored fields directly, while world ones are computed through the parents, so
 * changing a parent moves its descendants with no update pass or cached matrix to invalidate.
 * Hierarchy changes go through SetParent and SetSiblingIndex, which keep the parent and child
 * links consistent.
 */
#pragma once
// Position, rotation and scale of a GameObject, and its place in the
// hierarchy. World values are derived from the parents on every read.

#include <string_view>
#include <vector>

#include "kiln/component.h"
#include "kiln/math/math.h"

namespace kiln {

class Transform final : public Component {
 public:
  // --- hierarchy ----------------------------------------------------------
  Transform* parent() const { return parent_; }
  // Null makes it a root of its current scene. With world_position_stays false the local values
  // are kept, so the object may jump in the world. Passing the present parent changes nothing, not
  // even the sibling order.
  void SetParent(Transform* parent, bool world_position_stays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Refers to the live list: reparenting or reordering a child while iterating invalidates the
  // iterators, so copy it first, as DetachChildren does.
  const std::vector<Transform*>& children() const { return children_; }
  // Descendant by a "/"-separated path of child names; "" finds nothing.
  Transform* Find(std::string_view path) const;
  // True for the transform itself too, not just for those below it.
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // --- local values ---------------------------------------------------------
  const Vector3& localPosition() const { return local_position_; }
  void set_localPosition(const Vector3& p) { local_position_ = p; }
  const Quaternion& localRotation() const { return local_rotation_; }
  void set_localRotation(const Quaternion& q) { local_rotation_ = q; }
  const Vector3& localScale() const { return local_scale_; }
  void set_localScale(const Vector3& s) { local_scale_ = s; }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& e) { local_rotation_ = Quaternion::Euler(e); }

  // --- world values -----------------------------------------------------------
  Vector3 position() const;
  void set_position(const Vector3& p);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 right() const { return rotation() * Vector3::right; }
  // The three axis setters replace the whole world rotation instead of adding to it, so any
  // earlier twist about that axis is lost.
  void set_forward(const Vector3& f) { set_rotation(Quaternion::LookRotation(f)); }
  void set_up(const Vector3& u) { set_rotation(Quaternion::FromToRotation(Vector3::up, u)); }
  void set_right(const Vector3& r) { set_rotation(Quaternion::FromToRotation(Vector3::right, r)); }
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Points take the parents' and own translation, rotation and scale; directions only rotate and
  // keep their length; vectors rotate and scale but ignore translation. Under a scale of 2, a
  // direction of length 1 stays 1 while a vector becomes 2.
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
  }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
  }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
  }
  // The self-relative delta is rotated but not scaled, so its length is in world units.
  void Translate(const Vector3& delta, bool relative_to_self = true);
  void Rotate(const Vector3& euler, bool relative_to_self = true);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& target, const Vector3& world_up = Vector3::up);

 private:
  friend class Engine;
  friend class GameObject;
  void Unlink();

  // Null for a root, whose sibling order is then kept in its scene's roots_.
  Transform* parent_ = nullptr;
  // In sibling order, and matched by each child's parent_; both sides must change together.
  std::vector<Transform*> children_;
  Vector3 local_position_ = Vector3::zero;
  Quaternion local_rotation_ = Quaternion::identity;
  Vector3 local_scale_ = Vector3::one;
};

}  // namespace kiln
