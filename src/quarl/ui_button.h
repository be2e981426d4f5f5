#pragma once
// A clickable control with colour states: a click runs its `onClick`
// delegates, with the button's object as sender, while it is enabled; a
// button that is not enabled shows the disabled colour.

#include <memory>
#include <string_view>

#include "quarl/event_delegate.h"
#include "quarl/ui_button_color.h"

namespace quarl {

class UILabel;

class UIButton : public UIButtonColor {
 public:
  const std::shared_ptr<EventDelegateList> onClick = std::make_shared<EventDelegateList>();
  bool isEnabled = true;

  // What a tap on the button does.
  void OnClick() override;
  // The button whose click is being handled, else null.
  static UIButton* current();

  // Sets the text of the button's label (the first one on it or below it).
  // With `fitToButton`, the text shrinks to fit the button's width.
  void SetButtonText(std::string_view text, bool fitToButton);
  UILabel* label() const;

  void SetState(State state, bool instant) override;

 protected:
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  bool acceptsInput() const override { return isEnabled && isActiveAndEnabled(); }

 private:
  bool shown_enabled_ = true;
};

}  // namespace quarl
