/*
 * Moves scroll content by a relative step, limited on each axis, and keeps panel clipping and
 * scrollbars in line with the result.
 */
#include "ui/my_scroll_view.h"

#include "kiln/math/mathf.h"
#include "kiln/transform.h"
#include "quarl/ui_panel.h"

namespace vorn {

void MyScrollView::MoveRelative(const kiln::Vector3& relative) {
  const kiln::Vector3 now = transform().localPosition();
  const kiln::Vector3 next(kiln::Mathf::Clamp(now.x + relative.x, minXY_.x, maxXY_.x),
                           kiln::Mathf::Clamp(now.y + relative.y, minXY_.y, maxXY_.y), 0);
  transform().set_localPosition(next);
  // The clip shifts opposite to the content, so the visible window stays put: content clamped to x
  // 40 gives a clip offset of -40.
  if (quarl::UIPanel* p = panel()) p->set_clipOffset({-next.x, -next.y});
  UpdateScrollbars(false);
}

void MyScrollView::VisitProperties(quarl::PropertyVisitor& v) {
  quarl::UIScrollView::VisitProperties(v);
  v.Field("minXY_", minXY_);
  v.Field("maxXY_", maxXY_);
}

void UIScrollViewExt::MoveRelativeXYZ(quarl::UIScrollView& scrollView, float x, float y, float z) {
  scrollView.MoveRelative({x, y, z});
}

}  // namespace vorn
