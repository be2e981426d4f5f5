#pragma once
// A scroll view whose content never leaves minXY_..maxXY_ (its local
// position, z kept at 0). Bounds given the wrong way round follow the
// engine's clamp: below the minimum gives the minimum, else above the
// maximum gives the maximum.

#include "kiln/math/vector2.h"
#include "quarl/ui_scroll_view.h"

namespace vorn {

class MyScrollView : public quarl::UIScrollView {
 public:
  kiln::Vector2 minXY_;
  kiln::Vector2 maxXY_;

  void MoveRelative(const kiln::Vector3& relative) override;

 protected:
  void VisitProperties(quarl::PropertyVisitor& visitor) override;
};

// The script shortcut: the scroll view's MoveRelative with (x, y, z).
struct UIScrollViewExt {
  static void MoveRelativeXYZ(quarl::UIScrollView& scrollView, float x, float y, float z);
};

}  // namespace vorn
