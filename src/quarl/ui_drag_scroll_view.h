#pragma once
// Lets the content of a scroll view drag the view: presses, drags and the
// wheel on this object go to the scroll view (the one set, else the
// nearest above).

#include "quarl/ui_behaviour.h"
#include "quarl/ui_event_receiver.h"
#include "quarl/ui_scroll_view.h"

namespace quarl {

class UIDragScrollView : public UIBehaviour, public UIEventReceiver {
 public:
  ObjectLink<UIScrollView> scrollView;

  void OnPress(bool isPressed) override;
  void OnDrag(kiln::Vector2 delta) override;
  void OnScroll(float delta) override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  UIScrollView* view();
};

}  // namespace quarl
