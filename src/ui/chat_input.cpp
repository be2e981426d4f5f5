/*
 * Forwards only the gaining of selection; a loss is dropped here.
 */
#include "ui/chat_input.h"

namespace vorn {

void ChatInput::OnSelect(bool selected) {
  if (selected) quarl::UIInput::OnSelect(true);
}

}  // namespace vorn
