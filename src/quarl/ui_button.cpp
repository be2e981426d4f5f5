/*
 * Holds clicks and colour states to isEnabled, a public field with no setter, so Update compares
 * it with the value last shown and recolours on a change.
 */
#include "quarl/ui_button.h"

#include "quarl/ui_current.h"
#include "quarl/ui_label.h"

namespace quarl {

UIButton* UIButton::current() { return CurrentOf<UIButton>(); }

void UIButton::OnClick() {
  if (acceptsInput()) RunAsCurrent(*this, onClick);
}

UILabel* UIButton::label() const { return gameObject().GetComponentInChildren<UILabel>(true); }

void UIButton::SetButtonText(std::string_view text, bool fitToButton) {
  UILabel* l = label();
  if (!l) return;
  if (fitToButton) {
    l->set_overflowMethod(UILabel::Overflow::ShrinkContent);
    // A label on the button's own object already has that width, so only another widget's width is
    // copied.
    if (const UIWidget* own = gameObject().GetComponent<UIWidget>(); own && own != l) l->set_width(own->width());
  }
  l->set_text(std::string(text));
}

void UIButton::SetState(State state, bool instant) {
  // A script that asks for Hover while isEnabled is false gets Disabled.
  UIButtonColor::SetState(isEnabled ? state : State::Disabled, instant);
}

void UIButton::Update() {
  if (isEnabled == shown_enabled_) return;
  shown_enabled_ = isEnabled;
  SetState(isEnabled ? State::Normal : State::Disabled, false);
}

void UIButton::VisitProperties(PropertyVisitor& v) {
  UIButtonColor::VisitProperties(v);
  v.Field("isEnabled", isEnabled);
  v.Field("onClick", *onClick);
}

}  // namespace quarl
