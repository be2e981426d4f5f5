#pragma once
// A clickable UI element: a click runs its `onClick` delegates while it is
// enabled.

#include <memory>

#include "kiln/behaviour.h"
#include "quarl/event_delegate.h"

namespace quarl {

class UIButton : public kiln::Behaviour {
 public:
  const std::shared_ptr<EventDelegateList> onClick = std::make_shared<EventDelegateList>();
  bool isEnabled = true;

  // What a tap on the button does.
  void OnClick();
};

}  // namespace quarl
