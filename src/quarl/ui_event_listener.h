#pragma once
// Callbacks for the events of one object, for code that has no component
// of its own there. Each gets the object.

#include <functional>

#include "kiln/behaviour.h"
#include "kiln/game_object.h"
#include "quarl/ui_event_receiver.h"

namespace quarl {

class UIEventListener : public kiln::Behaviour, public UIEventReceiver {
 public:
  using VoidDelegate = std::function<void(kiln::GameObject*)>;
  using BoolDelegate = std::function<void(kiln::GameObject*, bool)>;
  using VectorDelegate = std::function<void(kiln::GameObject*, kiln::Vector2)>;
  using ObjectDelegate = std::function<void(kiln::GameObject*, kiln::GameObject*)>;
  using FloatDelegate = std::function<void(kiln::GameObject*, float)>;

  VoidDelegate onClick;
  VoidDelegate onDoubleClick;
  VoidDelegate onDragStart;
  VoidDelegate onDragEnd;
  BoolDelegate onHover;
  BoolDelegate onPress;
  BoolDelegate onSelect;
  VectorDelegate onDrag;
  ObjectDelegate onDrop;
  FloatDelegate onScroll;

  // The object's listener, added when it has none.
  static UIEventListener& Get(kiln::GameObject& go);

  void OnHover(bool isOver) override { Call(onHover, isOver); }
  void OnPress(bool isPressed) override { Call(onPress, isPressed); }
  void OnSelect(bool selected) override { Call(onSelect, selected); }
  void OnClick() override { Call(onClick); }
  void OnDoubleClick() override { Call(onDoubleClick); }
  void OnDragStart() override { Call(onDragStart); }
  void OnDrag(kiln::Vector2 delta) override { Call(onDrag, delta); }
  void OnDragEnd() override { Call(onDragEnd); }
  void OnDrop(kiln::GameObject* dragged) override { Call(onDrop, dragged); }
  void OnScroll(float delta) override { Call(onScroll, delta); }

 private:
  // A copy: the callback may replace itself.
  template <class Fn, class... Args>
  void Call(const Fn& fn, Args... args) {
    if (Fn call = fn) call(&gameObject(), args...);
  }
};

}  // namespace quarl
