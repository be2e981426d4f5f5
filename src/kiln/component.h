#pragma once

#include <cstddef>

#include "kiln/component_pool.h"
#include "kiln/object.h"

namespace kiln {

class GameObject;
class Transform;

// Something attached to a GameObject. Created only through AddComponent.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;

  template <class T>
  T* GetComponent() const;

  // Components of a size sit together (see ComponentPool).
  static void* operator new(std::size_t size) { return ComponentPool::Instance().Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    ComponentPool::Instance().Free(block, size);
  }

 private:
  friend class Engine;
  GameObject* game_object_ = nullptr;
};

}  // namespace kiln
