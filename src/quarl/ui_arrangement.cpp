/*
 * Picks and orders the children a layout places, and finishes each pass through Repositioned,
 * which clears the flag that Update polls.
 */
#include "quarl/ui_arrangement.h"

#include <algorithm>

#include "quarl/ui_scroll_view.h"

namespace quarl {

void UIArrangement::Update() {
  if (repositionNow) Reposition();
}

std::vector<kiln::Transform*> UIArrangement::Children(bool byName, bool custom) const {
  std::vector<kiln::Transform*> list;
  for (kiln::Transform* child : transform().children())
    if (!hideInactive || child->gameObject().activeSelf()) list.push_back(child);
  // The name order wins when both are asked for, and a stable sort leaves equal children in
  // hierarchy order.
  if (byName)
    std::stable_sort(list.begin(), list.end(), [](const kiln::Transform* a, const kiln::Transform* b) {
      return a->gameObject().name() < b->gameObject().name();
    });
  else if (custom && onCustomSort)
    std::stable_sort(list.begin(), list.end(), onCustomSort);
  return list;
}

void UIArrangement::Repositioned() {
  repositionNow = false;
  if (keepWithinPanel)
    if (UIScrollView* view = gameObject().GetComponentInParent<UIScrollView>()) view->RestrictWithinBounds(true);
  // Calling a copy lets the callback replace onReposition while it runs.
  if (auto done = onReposition) done();
}

void UIArrangement::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("hideInactive", hideInactive);
  v.Field("keepWithinPanel", keepWithinPanel);
  v.Field("repositionNow", repositionNow);
}

}  // namespace quarl
