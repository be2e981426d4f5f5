#pragma once
// A named node of a scene: a Transform plus the components attached to it.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "kiln/component.h"
#include "kiln/object.h"
#include "kiln/transform.h"

namespace kiln {

class Scene;

class GameObject final : public Object {
 public:
  using MessageHandler = std::function<void(const std::string& text)>;

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  // --- components -----------------------------------------------------
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // By registered type name; logs an error and returns null when unknown.
  Component* AddComponent(std::string_view type_name);

  const std::vector<Component*>& components() const { return components_; }

  // A plain loop: it runs on hot paths (every finished load request). The
  // transform (final) is no T unless T is one of its bases, and a component
  // of exactly T needs no cast search; the rest goes through dynamic_cast.
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_) {
      if constexpr (!std::is_base_of_v<T, Transform>)
        if (c == transform_) continue;
      if (!c->alive()) continue;
      // Equal names are one type; unequal ones may still be (a second copy
      // of the type information), which the cast below settles.
      if constexpr (std::is_base_of_v<Component, T>)
        if (typeid(*c).name() == typeid(T).name()) return static_cast<T*>(c);
      if (T* found = dynamic_cast<T*>(c)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    return Cast<T>(FindAll(IsA<T>(), Scope::Self, true));
  }
  // Children searches include this object; only active objects unless asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    return static_cast<T*>(Find(IsA<T>(), Scope::Children, include_inactive));
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    return Cast<T>(FindAll(IsA<T>(), Scope::Children, include_inactive));
  }
  template <class T>
  T* GetComponentInParent(bool include_inactive = false) const {
    return static_cast<T*>(Find(IsA<T>(), Scope::Parents, include_inactive));
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool include_inactive = false) const {
    return Cast<T>(FindAll(IsA<T>(), Scope::Parents, include_inactive));
  }
  // By registered type name (matches derived types too).
  Component* GetComponent(std::string_view type_name) const;
  Component* GetComponentInChildren(std::string_view type_name, bool include_inactive = false) const;
  Component* GetComponentInParent(std::string_view type_name, bool include_inactive = false) const;

  // --- activation, tag, layer --------------------------------------------
  void SetActive(bool active);
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  // --- messages from native code (Engine::SendMessage) -------------------
  // The handler lives as long as its owner component.
  void AddMessageHandler(Component& owner, std::string method, MessageHandler handler);
  // Calls every handler of `method`; false when there was none.
  bool DeliverMessage(const std::string& method, const std::string& text);

 private:
  friend class Engine;
  friend class Transform;
  enum class Scope { Self, Children, Parents };
  using Predicate = bool (*)(const Component&);

  template <class T>
  static Predicate IsA() {
    return [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  }
  template <class T>
  static std::vector<T*> Cast(const std::vector<Component*>& found) {
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(dynamic_cast<T*>(c)));
    return out;
  }
  Component& Attach(std::unique_ptr<Component> component);
  Component* Find(const std::function<bool(const Component&)>& match, Scope scope,
                  bool include_inactive) const;
  std::vector<Component*> FindAll(const std::function<bool(const Component&)>& match, Scope scope,
                                  bool include_inactive) const;

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<Component*> components_;  // transform first; owned by the engine
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  struct Handler {
    Ref<Component> owner;
    std::string method;
    MessageHandler fn;
  };
  std::vector<Handler> handlers_;
};

template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}

}  // namespace kiln
