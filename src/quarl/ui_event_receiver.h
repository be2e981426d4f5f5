#pragma once
// What the event camera tells the components of the object under a touch
// or the mouse. A component takes part by deriving from this; only enabled
// components of the object itself are told (not its parents).

#include "kiln/math/vector2.h"

namespace kiln {
class GameObject;
}

namespace quarl {

class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  virtual void OnHover(bool /*isOver*/) {}
  virtual void OnPress(bool /*isPressed*/) {}
  virtual void OnSelect(bool /*selected*/) {}
  virtual void OnClick() {}
  virtual void OnDoubleClick() {}
  virtual void OnDragStart() {}
  // The move since the last report, in screen pixels.
  virtual void OnDrag(kiln::Vector2 /*delta*/) {}
  virtual void OnDragEnd() {}
  // Something dragged was let go over this object.
  virtual void OnDrop(kiln::GameObject* /*dragged*/) {}
  virtual void OnScroll(float /*delta*/) {}
};

}  // namespace quarl
