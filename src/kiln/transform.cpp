/*
 * Keeps the transform tree linked and converts between local and world values. Only local values
 * are stored; world getters walk up the parent chain, and world setters convert back through the
 * parent before storing. A transform is listed either in its parent's children or among its
 * scene's roots, and reparenting moves it between those lists, carrying the subtree's scene along.
 */
#include "kiln/transform.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes the first child with a matching name at each level and does not backtrack: for "a/b", if
// the first "a" has no "b", a second "a" is not tried. Names match exactly.
Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : t->children_)
      if (child->gameObject().name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  auto index_in = [](const auto& list, const auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
  };
  return parent_ ? index_in(parent_->children_, this)
                 : index_in(gameObject().scene().GetRootGameObjects(), &gameObject());
}

void Transform::SetSiblingIndex(int index) {
  auto move_in = [index](auto& list, auto* item) {
    // Removing the item first makes index its final position: in [A, B, C], moving A to 2 leaves
    // [B, C], then inserts at the end. Clamping to the shortened list also lets SetAsLastSibling
    // pass the largest int.
    std::erase(list, item);
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_)
    move_in(parent_->children_, this);
  else
    move_in(gameObject().scene_->roots_, &gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::DetachChildren() {
  // A copy, because each SetParent call erases the child from children_ and would upset iteration
  // over it.
  auto children = children_;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

// Leaves the transform in neither a child list nor the root list, so the caller must place it
// again at once. Its own children stay attached.
void Transform::Unlink() {
  if (parent_)
    std::erase(parent_->children_, this);
  else
    engine().RemoveRoot(gameObject());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  // IsChildOf also holds for the transform itself, so this refuses self-parenting as well as
  // cycles, which would make the parent walks endless.
  if (parent && parent->IsChildOf(*this)) {
    engine().debug().LogError(
        fmt::format("SetParent: cannot make '{}' a child of its own descendant", gameObject().name()));
    return;
  }
  // World values depend on the old parent chain, so they must be read before Unlink.
  Vector3 world_pos = position();
  Quaternion world_rot = rotation();
  Vector3 world_scale = lossyScale();
  Scene* scene = gameObject().scene_;
  Unlink();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    // The whole subtree moves to the parent's scene.
    std::vector<Transform*> stack{this};
    // scene_ is stored per object, so each descendant needs updating; an explicit stack avoids
    // recursion in deep trees.
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject().scene_ = parent->gameObject().scene_;
      stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
  } else {
    engine().AddRoot(gameObject(), *scene);
  }
  if (world_position_stays) {
    set_position(world_pos);
    set_rotation(world_rot);
    Vector3 parent_scale = parent ? parent->lossyScale() : Vector3::one;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // World scale 2 under a parent scale of 4 gives local 0.5; an axis the parent flattens to 0
    // gets 0 instead of a division by zero.
    local_scale_ = {div(world_scale.x, parent_scale.x), div(world_scale.y, parent_scale.y),
                    div(world_scale.z, parent_scale.z)};
  }
  // Comes last, once links, scene and local values are settled.
  engine().RefreshActive(gameObject());
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
  // Each ancestor multiplies from the left, so a point goes through the local transform first and
  // the root's last.
  for (const Transform* t = parent_; t; t = t->parent_)
    m = Matrix4x4::TRS(t->local_position_, t->local_rotation_, t->local_scale_) * m;
  return m;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(local_position_) : local_position_;
}

void Transform::set_position(const Vector3& p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  Quaternion q = local_rotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->local_rotation_ * q;
  return q;
}

void Transform::set_rotation(const Quaternion& q) {
  // Solves parent * local = q for local, hence the inverse on the left.
  local_rotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = local_scale_;
  // Multiplies per axis and ignores rotations, so it is only approximate when a rotated child sits
  // under a non-uniform scale.
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->local_scale_, s);
  return s;
}

void Transform::Translate(const Vector3& delta, bool relative_to_self) {
  set_position(position() + (relative_to_self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& euler, bool relative_to_self) {
  Quaternion q = Quaternion::Euler(euler);
  if (relative_to_self)
    local_rotation_ = local_rotation_ * q;
  else
    set_rotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& world_up) {
  Vector3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(dir, world_up));
}

}  // namespace kiln
