#include "quarl/ui_drag_scroll_view.h"

namespace quarl {

// Found when first needed: the content may have moved under a view since.
UIScrollView* UIDragScrollView::view() {
  if (!scrollView) scrollView = gameObject().GetComponentInParent<UIScrollView>();
  return scrollView.get();
}

void UIDragScrollView::OnPress(bool isPressed) {
  if (UIScrollView* v = view(); v && v->isActiveAndEnabled()) v->Press(isPressed);
}

void UIDragScrollView::OnDrag(kiln::Vector2 delta) {
  if (UIScrollView* v = view(); v && v->isActiveAndEnabled()) v->Drag(delta);
}

void UIDragScrollView::OnScroll(float delta) {
  if (UIScrollView* v = view(); v && v->isActiveAndEnabled()) v->Scroll(delta);
}

void UIDragScrollView::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("scrollView", scrollView);
}

}  // namespace quarl
