#pragma once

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

 private:
  friend class Engine;
  GameObject* game_object_ = nullptr;
};

}  // namespace kiln
