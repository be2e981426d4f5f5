#include "quarl/ui_button.h"

#include "kiln/engine.h"
#include "quarl/ui_label.h"

namespace quarl {
namespace {

struct CurrentButton {
  kiln::Ref<UIButton> button;
};

}  // namespace

UIButton* UIButton::current() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().GetOrCreate<CurrentButton>().button.get() : nullptr;
}

void UIButton::OnClick() {
  if (!acceptsInput()) return;
  auto& slot = engine().instances().GetOrCreate<CurrentButton>();
  const kiln::Ref<UIButton> outer = slot.button;
  slot.button = this;
  // The list may outlive the button when a handler destroys it.
  const std::shared_ptr<EventDelegateList> list = onClick;
  list->Execute(&gameObject());
  slot.button = outer;
}

UILabel* UIButton::label() const { return gameObject().GetComponentInChildren<UILabel>(true); }

void UIButton::SetButtonText(std::string_view text, bool fitToButton) {
  UILabel* l = label();
  if (!l) return;
  if (fitToButton) {
    l->set_overflowMethod(UILabel::Overflow::ShrinkContent);
    if (const UIWidget* own = gameObject().GetComponent<UIWidget>(); own && own != l) l->set_width(own->width());
  }
  l->set_text(std::string(text));
}

void UIButton::SetState(State state, bool instant) {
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
