/*
 * Parks rich-text children by type under one shared root object and hands them out again, last
 * returned first. The lists hold references that can go dead while a child is parked, so they are
 * purged before being used or counted.
 */
#include "ext/richtext/child_pool.h"

#include <algorithm>

#include "ext/richtext/link_marker.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"

namespace ext::richtext {

ChildPool& ChildPool::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<ChildPool>(); }

kiln::GameObject& ChildPool::Root(kiln::Engine& engine) {
  // A root that has been destroyed reads as null here and is made anew.
  if (kiln::GameObject* root = root_.get()) return *root;
  kiln::GameObject& root = engine.CreateGameObject("RichTextPool");
  root.SetActive(false);
  engine.DontDestroyOnLoad(&root);
  root_ = &root;
  return root;
}

void ChildPool::Return(int type, kiln::GameObject& child) {
  kiln::Transform& t = child.transform();
  t.SetParent(&Root(child.engine()).transform(), false);
  t.set_localPosition({0, 0, 0});
  t.set_localScale({0, 0, 0});
  if (LinkMarker* marker = child.GetComponent<LinkMarker>()) child.engine().DestroyImmediate(marker);
  auto& list = ListOf(type);
  // Listing a child twice would let TakeFree give it to two users.
  if (std::find(list.begin(), list.end(), kiln::Ref<kiln::GameObject>(&child)) == list.end()) list.emplace_back(&child);
}

void ChildPool::DropDead(std::vector<kiln::Ref<kiln::GameObject>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& go) { return !go; }), list.end());
}

kiln::GameObject* ChildPool::TakeFree(int type) {
  auto& list = ListOf(type);
  // Must come first: a dead last entry would be dereferenced below.
  DropDead(list);
  if (list.empty()) return nullptr;
  kiln::GameObject* child = list.back().get();
  list.pop_back();
  // Undoes the zero scale set by Return; the parent stays the pool root until the caller changes
  // it.
  child->transform().set_localScale({1, 1, 1});
  return child;
}

void ChildPool::Clear() {
  for (auto& list : lists_) list.clear();
}

size_t ChildPool::Count(int type) {
  auto& list = ListOf(type);
  DropDead(list);
  return list.size();
}

}  // namespace ext::richtext
