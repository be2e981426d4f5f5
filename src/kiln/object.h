#pragma once
// Base of every engine object, and the weak handles that scripts and
// subsystems hold on to.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {

class Engine;

// Shared by an object and every handle to it. `alive` turns false once the
// object has been destroyed (after its OnDestroy), so handles read as null.
struct ObjectLife {
  bool alive = true;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  Engine& engine() const { return *engine_; }
  int32_t GetInstanceID() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // True between a Destroy request and the object's actual destruction.
  bool destroy_pending() const { return destroy_pending_; }
  // True while the object is alive (handles to it read as non-null).
  bool alive() const { return life_->alive; }
  const std::shared_ptr<ObjectLife>& life() const { return life_; }

  // The registered type name ("GameObject", "Transform", ...).
  std::string_view type_name() const;
  // True while its OnDisable/OnDestroy are running.
  bool destroying() const { return destroying_; }

 protected:
  // Called once when the engine destroys a plain (non-scene) object such as
  // an asset; components use their own lifecycle callbacks instead.
  virtual void OnObjectDestroyed() {}

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
  int32_t id_ = 0;
  std::string name_;
  std::shared_ptr<ObjectLife> life_ = std::make_shared<ObjectLife>();
  bool destroy_pending_ = false;
  bool destroying_ = false;  // its OnDisable/OnDestroy are running
};

// A weak handle: reads as null once the object is destroyed. Main thread only.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object)  // NOLINT: implicit, as raw pointers convert to handles
      : object_(object), life_(object ? object->life() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return life_ && life_->alive ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    object_ = nullptr;
    life_.reset();
  }

 private:
  T* object_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

template <class T>
Ref<T> MakeRef(T* object) {
  return Ref<T>(object);
}

}  // namespace kiln
