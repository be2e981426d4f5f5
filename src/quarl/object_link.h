#pragma once
// A component's link to another object, held weakly. A template may give it
// as a path inside the template's hierarchy (object_path.h); the path is
// resolved once the whole copy stands, when the owner wakes.

#include <string>
#include <type_traits>
#include <utility>

#include "kiln/game_object.h"
#include "kiln/object.h"
#include "kiln/transform.h"

namespace quarl {

class ObjectLinkBase {
 public:
  virtual ~ObjectLinkBase() = default;
  virtual kiln::Object* object() const = 0;
  // Takes the object or the part of it the link holds (its transform, its
  // component of the link's type); false, and empty, when there is none.
  virtual bool Accept(kiln::Object* object) = 0;

  const std::string& pendingPath() const { return pending_path_; }
  void set_pendingPath(std::string path) { pending_path_ = std::move(path); }

 protected:
  std::string pending_path_;
};

template <class T>
class ObjectLink : public ObjectLinkBase {
 public:
  ObjectLink() = default;
  ObjectLink(T* object) : ref_(object) {}  // NOLINT: as raw pointers convert to handles

  T* get() const { return ref_.get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectLink& operator=(T* object) {
    ref_ = object;
    pending_path_.clear();
    return *this;
  }

  ObjectLink& operator=(const kiln::Ref<T>& ref) { return *this = ref.get(); }

  kiln::Object* object() const override { return get(); }
  bool Accept(kiln::Object* object) override {
    ref_ = object ? Cast(*object) : nullptr;
    return !object || ref_.get();
  }

 private:
  static T* Cast(kiln::Object& object) {
    if (auto* exact = dynamic_cast<T*>(&object)) return exact;
    kiln::GameObject* go = dynamic_cast<kiln::GameObject*>(&object);
    if (auto* component = dynamic_cast<kiln::Component*>(&object)) go = &component->gameObject();
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, kiln::GameObject>) return go;
    else if constexpr (std::is_same_v<T, kiln::Transform>) return &go->transform();
    else if constexpr (std::is_base_of_v<kiln::Component, T>) return go->GetComponent<T>();
    else return nullptr;
  }

  kiln::Ref<T> ref_;
};

}  // namespace quarl
