// Object creation, lookups and hierarchy paths.

#include <string>
#include <vector>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;

// Limits the climb in both path builders: a path holds at most eleven names, the object's own and
// ten ancestors.
constexpr int kMaxPathAncestors = 10;
// Matched anywhere in an ancestor's name, not just at its start.
constexpr std::string_view kWindowLayerMark = "WindowLayer_";

}  // namespace

kiln::GameObject* VornUtils::CreateGameObject(std::string_view name) {
  return &CurrentEngine().CreateGameObject(std::string(name));
}

kiln::GameObject* VornUtils::FindGameObject(std::string_view tag) { return CurrentEngine().FindWithTag(tag); }

void VornUtils::SetTransformParent(kiln::Transform* child, kiln::Transform* parent) {
  if (!child) return;
  child->SetParent(parent, true);
  // Set after the parent change, so the local scale ends as one whatever SetParent did to it.
  child->set_localScale(kiln::Vector3::one);
}

// Looks at direct children only; the first one with the name wins.
kiln::Transform* VornUtils::FindChild(const kiln::Transform* obj, std::string_view name) {
  if (!obj) return nullptr;
  for (kiln::Transform* child : obj->children())
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

// Tries the target itself, then searches each child's subtree completely before the next child. If
// the name exists at B/x/name and C/name, and B comes before C, the one under B is returned
// although it lies deeper.
kiln::Transform* VornUtils::FindDeepChild(const kiln::Transform* target, std::string_view childName) {
  if (!target) return nullptr;
  if (kiln::Transform* direct = target->Find(childName)) return direct;
  for (kiln::Transform* child : target->children())
    if (kiln::Transform* found = FindDeepChild(child, childName)) return found;
  return nullptr;
}

// The path runs from the object upwards: Button inside Panel inside WindowLayer_1 gives
// "Button/Panel". The marked ancestor and everything above it are left out.
std::string VornUtils::GetFullPath(const kiln::GameObject* obj) {
  if (!obj) return {};
  std::string path = obj->name();
  const kiln::Transform* ancestor = obj->transform().parent();
  for (int i = 0; ancestor && i < kMaxPathAncestors; ++i, ancestor = ancestor->parent()) {
    const std::string& name = ancestor->gameObject().name();
    if (name.find(kWindowLayerMark) != std::string::npos) break;
    path += '/';
    path += name;
  }
  return path;
}

// Here the order is from the top down, as each ancestor is inserted at the front: Button in Panel
// in Root, with rootName "Root", gives "Panel/Button". If no ancestor has that name, the climb
// ends at the top or at the ancestor limit.
std::string VornUtils::GetChildPath(const kiln::GameObject* obj, std::string_view rootName) {
  if (!obj) return {};
  std::string path = obj->name();
  const kiln::Transform* ancestor = obj->transform().parent();
  for (int i = 0; ancestor && i < kMaxPathAncestors; ++i, ancestor = ancestor->parent()) {
    const std::string& name = ancestor->gameObject().name();
    if (name == rootName) break;
    path.insert(0, name + "/");
  }
  return path;
}

}  // namespace vorn
