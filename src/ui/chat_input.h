#pragma once
// ChatInput: a text field for chat that keeps the focus when the player taps
// elsewhere; only Deselect (or selecting another field) takes it away.

#include "quarl/ui_input.h"
#include "quarl/ui_label.h"

namespace vorn {

class ChatInput : public quarl::UIInput {
 public:
  void OnSelect(bool selected) override;
  void Deselect() { RemoveFocus(); }
};

}  // namespace vorn
