/*
 * Lays the children out in a line and moves them round as a ring while the scroll view travels.
 * Sorting finds the scroll view, collects the children and places them from row 0; WrapContent
 * then shifts items by whole ring lengths and reports their new rows. Start hooks WrapContent to
 * the panel's clip movement. WrapContent works on the children the last sort collected, so it does
 * nothing until one has run.
 */
#include "quarl/ui_wrap_content.h"

#include <algorithm>
#include <cmath>

#include "quarl/ui_camera.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"

namespace quarl {

bool UIWrapContent::CacheScrollView() {
  mTrans = &transform();
  mPanel = UIPanel::Find(*mTrans);
  mScroll = mPanel ? mPanel->gameObject().GetComponent<UIScrollView>() : nullptr;
  if (!mScroll) return false;
  const auto movement = mScroll->movement;
  // Wrapping works along a single axis, so other movements are refused. mPanel and mScroll stay
  // set even then.
  if (movement != UIScrollView::Movement::Horizontal && movement != UIScrollView::Movement::Vertical) return false;
  mHorizontal = movement == UIScrollView::Movement::Horizontal;
  return true;
}

void UIWrapContent::CollectChildren() {
  mChildren.clear();
  for (kiln::Transform* child : transform().children())
    if (!hideInactive || child->gameObject().activeInHierarchy()) mChildren.emplace_back(child);
}

void UIWrapContent::SortBasedOnScrollMovement() {
  if (!CacheScrollView()) return;
  CollectChildren();
  std::stable_sort(mChildren.begin(), mChildren.end(), [this](const auto& a, const auto& b) {
    // Rows grow to the right or downwards, hence ascending x but descending y. The stable sort
    // keeps child order for items at the same place.
    return mHorizontal ? a->localPosition().x < b->localPosition().x : a->localPosition().y > b->localPosition().y;
  });
  ResetChildPositions();
}

void UIWrapContent::SortAlphabetically() {
  if (!CacheScrollView()) return;
  CollectChildren();
  std::stable_sort(mChildren.begin(), mChildren.end(),
                   [](const auto& a, const auto& b) { return a->gameObject().name() < b->gameObject().name(); });
  ResetChildPositions();
}

void UIWrapContent::ResetChildPositions() {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    kiln::Transform* t = mChildren[i].get();
    if (!t) continue;
    const float at = static_cast<float>(i) * static_cast<float>(itemSize);
    // Row 3 at itemSize 100 sits at x = 300, or at y = -300 in a vertical list.
    t->set_localPosition(mHorizontal ? kiln::Vector3(at, 0, 0) : kiln::Vector3(0, -at, 0));
    UpdateItem(t, static_cast<int>(i));
  }
}

void UIWrapContent::UpdateItem(kiln::Transform* item, int index) {
  if (!onInitializeItem || !item || itemSize == 0) return;
  const kiln::Vector3 p = item->localPosition();
  // Local y falls as rows go down, so it is negated: y = -300 at itemSize 100 is row 3.
  const float along = mHorizontal ? p.x : -p.y;
  const int row = kiln::Mathf::RoundToInt(along / static_cast<float>(itemSize));
  const OnInitializeItem callback = onInitializeItem;  // it may replace itself
  callback(&item->gameObject(), index, row);
}

void UIWrapContent::WrapContent() {
  UIPanel* panel = mPanel.get();
  if (!panel || !mTrans || itemSize <= 0) return;
  // Destroyed items go first: they would lengthen the ring and be dereferenced in the loop below.
  // The indices passed to onInitializeItem are positions in this list, so they close up as well.
  mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(), [](const auto& t) { return !t; }),
                  mChildren.end());
  const size_t n = mChildren.size();
  if (n == 0) return;
  const float size = static_cast<float>(itemSize);
  const float span = size * static_cast<float>(n), half = span * 0.5f;
  const Corners world = panel->worldCorners();
  // Opposite corners of the panel in this object's space, where they compare directly with the
  // children's local positions.
  const kiln::Vector3 lo = mTrans->InverseTransformPoint(world[0]), hi = mTrans->InverseTransformPoint(world[2]);
  const float centre = mHorizontal ? (lo.x + hi.x) * 0.5f : (lo.y + hi.y) * 0.5f;
  // One item of margin at each side, so items become active shortly before they scroll into view.
  const float view_lo = (mHorizontal ? lo.x : lo.y) - size, view_hi = (mHorizontal ? hi.x : hi.y) + size;
  const bool bounded = minIndex != maxIndex;
  bool within = true;
  indexDict.clear();
  for (size_t i = 0; i < n; ++i) {
    kiln::Transform* t = mChildren[i].get();
    kiln::Vector3 p = t->localPosition();
    float& a = mHorizontal ? p.x : p.y;
    const float distance = a - centre;
    // Whole laps of the item ring, so a fast scroll wraps in one pass.
    float moved = a;
    // With five items of 100 the ring is 500 long and half is 250. An item 300 above the centre
    // moves by ceil(50 / 500) = 1 lap to 200 below it, five rows further on.
    if (distance < -half) moved = a + span * std::ceil((-half - distance) / span);
    else if (distance > half) moved = a - span * std::ceil((distance - half) / span);
    const int row = kiln::Mathf::RoundToInt((mHorizontal ? moved : -moved) / size);
    if (moved != a) {
      // A move to a row outside the bounds is refused; the item stays where it is and the scroll
      // view becomes restricted.
      if (!bounded || (row >= minIndex && row <= maxIndex)) {
        a = moved;
        t->set_localPosition(p);
        UpdateItem(t, static_cast<int>(i));
      } else {
        within = false;
      }
    }
    // Reaching the first or last row is already enough to restrict the view, so it cannot be
    // dragged past the end.
    if (bounded && (row <= minIndex || row >= maxIndex)) within = false;
    indexDict.emplace(row, t);
    // A pressed item keeps its state, since hiding it would deactivate the object in the middle of
    // a touch.
    if (cullContent && !UICamera::IsPressed(&t->gameObject())) {
      const float at = (mHorizontal ? t->localPosition().x : t->localPosition().y);
      const bool shown = at + size * 0.5f > view_lo && at - size * 0.5f < view_hi;
      if (t->gameObject().activeSelf() != shown) t->gameObject().SetActive(shown);
    }
  }
  if (UIScrollView* view = mScroll.get()) {
    view->restrictWithinPanel = !within;
    // Items may have moved or changed their active state, so bounds measured earlier no longer
    // hold.
    view->InvalidateBounds();
  }
}

void UIWrapContent::Watch() {
  if (UIPanel* panel = mPanel.get()) {
    kiln::Ref<UIWrapContent> self(this);
    panel->onClipMove = [self](UIPanel*) {
      if (UIWrapContent* list = self.get()) list->WrapContent();
    };
  }
}

void UIWrapContent::Start() {
  if (sortOnStart) {
    SortBasedOnScrollMovement();
    WrapContent();
  } else {
    CacheScrollView();
  }
  // Comes after the panel has been looked up, since without mPanel there is nothing to hook to.
  Watch();
  mFirstTime = false;
}

void UIWrapContent::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("itemSize", itemSize);
  v.Field("cullContent", cullContent);
  v.Field("minIndex", minIndex);
  v.Field("maxIndex", maxIndex);
  v.Field("hideInactive", hideInactive);
  v.Field("sortOnStart", sortOnStart);
}

}  // namespace quarl
