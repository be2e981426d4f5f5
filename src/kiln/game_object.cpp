/*
 * Finds, adds and messages the components of one object, leaving attachment and activation changes
 * to the engine. Lookups by name turn the type name into a predicate through the engine's type
 * registry and share Find, which scans this object directly or takes the first result of FindAll
 * for children and parents.
 */
#include "kiln/game_object.h"

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  return engine().AttachComponent(*this, std::move(component));
}

Component* GameObject::AddComponent(std::string_view type_name) {
  const TypeInfo* info = engine().types().FindByName(type_name);
  // A registered type without a create function is reported the same way as an unknown name.
  if (!info || !info->create_component) {
    engine().debug().LogError(fmt::format("AddComponent: no component type named '{}'", type_name));
    return nullptr;
  }
  return &Attach(info->create_component());
}

namespace {
std::function<bool(const Component&)> ByName(const Engine& engine, std::string_view type_name) {
  const TypeInfo* info = const_cast<Engine&>(engine).types().FindByName(type_name);
  // An unknown name matches nothing, so the lookup returns null without logging, unlike
  // AddComponent.
  if (!info) return [](const Component&) { return false; };
  return [info](const Component& c) { return info->is_instance(c); };
}
}  // namespace

Component* GameObject::GetComponent(std::string_view type_name) const {
  return Find(ByName(engine(), type_name), Scope::Self, true);
}

Component* GameObject::GetComponentInChildren(std::string_view type_name, bool include_inactive) const {
  return Find(ByName(engine(), type_name), Scope::Children, include_inactive);
}

Component* GameObject::GetComponentInParent(std::string_view type_name, bool include_inactive) const {
  return Find(ByName(engine(), type_name), Scope::Parents, include_inactive);
}

Component* GameObject::Find(const std::function<bool(const Component&)>& match, Scope scope,
                            bool include_inactive) const {
  // A search of this object alone needs no list.
  if (scope == Scope::Self) {
    // include_inactive plays no part in a search of this object alone.
    for (Component* c : components_)
      if (c->alive() && match(*c)) return c;
    return nullptr;
  }
  auto all = FindAll(match, scope, include_inactive);
  return all.empty() ? nullptr : all.front();
}

std::vector<Component*> GameObject::FindAll(const std::function<bool(const Component&)>& match,
                                            Scope scope, bool include_inactive) const {
  std::vector<Component*> out;
  auto scan = [&](const GameObject& go) {
    // Skips just this object's components; its children are still visited and tested on their own.
    if (!include_inactive && !go.activeInHierarchy()) return;
    for (Component* c : go.components_)
      if (c->alive() && match(*c)) out.push_back(c);
  };
  switch (scope) {
    case Scope::Self:
      for (Component* c : components_)
        if (c->alive() && match(*c)) out.push_back(c);
      break;
    case Scope::Children: {
      std::vector<const Transform*> stack{transform_};
      while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        scan(t->gameObject());
        auto& children = t->children();
        // Pushed in reverse so that the first child is popped first. If A has children B and C,
        // and B has child D, the order is A, B, D, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
      }
      break;
    }
    case Scope::Parents:
      // Starts at this object and goes upwards, so Find returns the nearest match.
      for (const Transform* t = transform_; t; t = t->parent()) scan(t->gameObject());
      break;
  }
  return out;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  // Stored before the engine is told, so RefreshActive sees the new value.
  active_self_ = active;
  engine().RefreshActive(*this);
}

void GameObject::AddMessageHandler(Component& owner, std::string method, MessageHandler handler) {
  handlers_.push_back({Ref<Component>(&owner), std::move(method), std::move(handler)});
}

bool GameObject::DeliverMessage(const std::string& method, const std::string& text) {
  // Handlers whose owner is gone are dropped here, before any are matched.
  std::erase_if(handlers_, [](const Handler& h) { return !h.owner; });
  std::vector<MessageHandler> matching;
  // The matches are copied out first, since a handler may add another and so reallocate handlers_
  // during the calls.
  for (auto& h : handlers_)
    if (h.method == method) matching.push_back(h.fn);
  for (auto& fn : matching) fn(text);
  return !matching.empty();
}

}  // namespace kiln
