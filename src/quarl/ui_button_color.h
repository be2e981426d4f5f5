#pragma once
// Colour states of a control: the target's widget takes the colour of the
// state (normal, hover, pressed, disabled), tweened over `duration` on the
// engine's clock unless set at once. Hover and press come from the event
// camera; scripts may set a state themselves.

#include "kiln/math/color.h"
#include "quarl/object_link.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_event_receiver.h"

namespace quarl {

class UIButtonColor : public UIBehaviour, public UIEventReceiver {
 public:
  enum class State : int { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

  // Whose widget changes colour; its own object when not set.
  ObjectLink<kiln::GameObject> tweenTarget;
  kiln::Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};
  kiln::Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};
  kiln::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  float duration = 0.2f;

  // The target's colour when this woke (the normal state's colour).
  const kiln::Color& defaultColor() const { return default_color_; }
  void set_defaultColor(const kiln::Color& color);
  State state() const { return state_; }
  void set_state(State state) { SetState(state, false); }
  virtual void SetState(State state, bool instant);
  // The colour of a state.
  kiln::Color ColorOf(State state) const;

  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  // Whether the control takes input (buttons add their own switch).
  virtual bool acceptsInput() const { return isActiveAndEnabled(); }

 private:
  kiln::GameObject& target() const;

  kiln::Color default_color_ = kiln::Color::white;
  State state_ = State::Normal;
  bool hovered_ = false;
};

}  // namespace quarl
