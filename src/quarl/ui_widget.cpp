#include "quarl/ui_widget.h"

namespace quarl {

void UISlider::FinishDrag() {
  const auto handlers = onDragFinished;  // a handler may add another
  for (const auto& handler : handlers)
    if (handler) handler();
}

}  // namespace quarl
