#include "quarl/ui_button.h"

namespace quarl {

void UIButton::OnClick() {
  if (isEnabled && isActiveAndEnabled()) onClick->Execute();
}

}  // namespace quarl
