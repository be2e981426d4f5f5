/*
 * Turns hover and press events into a state, and SetState turns the state into a colour tween on
 * the target. Hover is remembered apart from the state, so a release knows whether to return to
 * Hover or Normal.
 */
#include "quarl/ui_button_color.h"

#include "quarl/ui_tweens.h"
#include "quarl/ui_widget.h"

namespace quarl {

kiln::GameObject& UIButtonColor::target() const {
  kiln::GameObject* t = tweenTarget.get();
  return t ? *t : gameObject();
}

void UIButtonColor::Awake() {
  // This must come first: it resolves tweenTarget, and until then target() would fall back to the
  // component's own object.
  UIBehaviour::Awake();
  if (const UIWidget* w = target().GetComponent<UIWidget>()) default_color_ = w->color;
}

void UIButtonColor::set_defaultColor(const kiln::Color& color) {
  default_color_ = color;
  if (state_ == State::Normal) SetState(State::Normal, true);
}

kiln::Color UIButtonColor::ColorOf(State s) const {
  switch (s) {
    case State::Hover: return hover;
    case State::Pressed: return pressed;
    case State::Disabled: return disabledColor;
    case State::Normal: break;
  }
  return default_color_;
}

void UIButtonColor::SetState(State s, bool instant) {
  // Recorded before the widget test, so state() is right even when there is nothing to colour.
  state_ = s;
  kiln::GameObject& t = target();
  if (!t.GetComponent<UIWidget>()) return;
  TweenColor::Begin(t, instant ? 0.0f : duration, ColorOf(s));
}

void UIButtonColor::OnHover(bool isOver) {
  hovered_ = isOver;
  if (acceptsInput()) SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed) {
  if (acceptsInput()) SetState(isPressed ? State::Pressed : hovered_ ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnDisable() {
  // Disabled keeps its colour; other states reset at once.
  if (state_ != State::Disabled && alive() && !destroying()) SetState(State::Normal, true);
}

void UIButtonColor::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("tweenTarget", tweenTarget);
  v.Field("hover", hover);
  v.Field("pressed", pressed);
  v.Field("disabledColor", disabledColor);
  v.Field("duration", duration);
}

}  // namespace quarl
