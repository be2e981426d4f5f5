/*
 * Lays a fixed set of items out as a grid and, as the view scrolls, moves items that fall off one
 * end to the other, so that few objects can stand for a long list. Sorting collects the items and
 * places them; each wrap pass then works on that collected list, moving items by whole grid
 * lengths and hiding those out of view. Both paths report an item's new place through UpdateItem,
 * which derives the real index from the item's position, so positions must be set before it is
 * called.
 */
#include "ui/multi_row_wrap_content.h"

#include <algorithm>
#include <cmath>

#include "kiln/game_object.h"
#include "kiln/math/mathf.h"
#include "kiln/transform.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"

namespace vorn {

void MultiRowWrapContent::SortBasedOnScrollMovement() {
  if (!CacheScrollView() || !Usable()) return;
  const std::vector<kiln::Transform*> all = transform().children();
  // With 8 children and rowNum 3 this is 6: children 6 and 7 are switched off and never join the
  // list.
  const size_t used = (all.size() / static_cast<size_t>(rowNum)) * static_cast<size_t>(rowNum);
  mChildren.clear();
  for (size_t i = 0; i < all.size(); ++i) {
    kiln::GameObject& go = all[i]->gameObject();
    if (i >= used) {
      go.SetActive(false);
    } else if (!hideInactive || go.activeInHierarchy()) {
      mChildren.emplace_back(all[i]);
    }
  }
  ResetChildPositions();
}

void MultiRowWrapContent::ResetChildPositions() {
  if (!Usable()) return;
  const float size = static_cast<float>(itemSize), width = static_cast<float>(rowWidth);
  for (size_t i = 0; i < mChildren.size(); ++i) {
    kiln::Transform* t = mChildren[i].get();
    if (!t) continue;
    // With rowNum 3, itemSize 50 and rowWidth 100, item 7 has along 2 and across 1, which puts it
    // at (100, -100) in a vertical list.
    const auto along = static_cast<float>(i / static_cast<size_t>(rowNum));
    const auto across = static_cast<float>(i % static_cast<size_t>(rowNum));
    t->set_localPosition(mHorizontal ? kiln::Vector3(along * size, -across * width, 0)
                                     : kiln::Vector3(across * width, -along * size, 0));
    UpdateItem(t, static_cast<int>(i));
  }
}

void MultiRowWrapContent::UpdateItem(kiln::Transform* item, int index) {
  if (!onInitializeItem || !item || !Usable()) return;
  const kiln::Vector3 p = item->localPosition();
  // RoundToInt: halves to even, and a zero rowWidth's NaN or infinity
  // saturates instead of overflowing.
  const int row = std::abs(kiln::Mathf::RoundToInt(p.y / static_cast<float>(itemSize)));
  const int column = std::abs(kiln::Mathf::RoundToInt(p.x / static_cast<float>(rowWidth)));
  const OnInitializeItem callback = onInitializeItem;  // it may replace itself
  callback(&item->gameObject(), index, column + row * rowNum);
}

void MultiRowWrapContent::WrapContent() {
  quarl::UIPanel* panel = mPanel.get();
  if (!panel || !mTrans || !Usable()) return;
  // The loop below uses the references without a null check, so destroyed items must go first.
  // Fewer items also mean a shorter wrap length.
  mChildren.erase(std::remove_if(mChildren.begin(), mChildren.end(), [](const auto& t) { return !t; }),
                  mChildren.end());
  const int n = static_cast<int>(mChildren.size());
  const int rows = n / rowNum;
  const float size = static_cast<float>(itemSize);
  const float extents = static_cast<float>(rows) * size * 0.5f, ext2 = extents * 2;
  const quarl::Corners world = panel->worldCorners();
  const kiln::Vector3 c0 = mTrans->InverseTransformPoint(world[0]), c2 = mTrans->InverseTransformPoint(world[2]);
  const auto axis = [this](const kiln::Vector3& v) { return mHorizontal ? v.x : v.y; };
  const float centre = axis(c0) + (axis(c2) - axis(c0)) * 0.5f;
  // Limits are compared as signed rows. A vertical list growing downwards has rows 0, -1, -2, so
  // minIndex -29 and maxIndex 0 with rowNum 3 allow rows -9 to 0.
  const int minRow = minIndex / rowNum, maxRow = maxIndex / rowNum;
  // Equal limits mean an endless list.
  const bool bounded = minIndex != maxIndex;

  indexDict.clear();
  bool allWithinRange = true;
  int hidden = 0, lastHidden = -1;
  // One item size of margin on either side keeps items active until they are well out of view.
  const float lo = axis(c0) - size, hi = axis(c2) + size;
  // The integer part, saturating (the view's size comes from outside).
  const float fit = (hi - lo) / size;
  const int visibleRows = std::min(fit >= 0 ? kiln::Mathf::FloorToInt(fit) : kiln::Mathf::CeilToInt(fit), rows);
  const float clip = mHorizontal ? panel->clipOffset().x : panel->clipOffset().y;
  const float own = axis(mTrans->localPosition());

  for (int i = 0; i < n; ++i) {
    kiln::Transform* t = mChildren[static_cast<size_t>(i)].get();
    kiln::Vector3 p = t->localPosition();
    float& a = mHorizontal ? p.x : p.y;
    float dist = a - centre;
    int row = 0;
    if (ext2 > 0 && (dist < -extents || dist > extents)) {
      // The ceiling covers any distance in one step. With 4 rows of 50, extents is 100 and ext2 is
      // 200: an item at distance -450 gets ceil(1.75) = 2 lengths added and lands at -50.
      const float moved = dist < -extents ? a + ext2 * std::ceil(-(extents + dist) / ext2)
                                          : a - ext2 * std::ceil((dist - extents) / ext2);
      row = kiln::Mathf::RoundToInt(moved / size);
      // A move beyond the limits is refused and the item stays where it is, which is how the list
      // comes to an end.
      if (!bounded || (row >= minRow && row <= maxRow)) {
        a = moved;
        t->set_localPosition(p);
        dist = moved - centre;
        UpdateItem(t, i);
      } else {
        allWithinRange = false;
      }
    } else {
      row = kiln::Mathf::RoundToInt(a / size);
      // Items that stay put are reported only while mFirstTime is set; later their content is
      // already right.
      if (mFirstTime) UpdateItem(t, i);
      allWithinRange = false;
    }
    if (!cullContent) continue;
    indexDict.emplace(row, t);
    kiln::GameObject& go = t->gameObject();
    // A pressed item keeps its active state, whatever its position, and is not counted as hidden.
    if (quarl::UICamera::IsPressed(&go)) continue;
    const float d = dist + clip - own;
    const bool outside = !(d > lo && d < hi);
    // Rows against rows in both orientations.
    const bool shown = !outside || rows <= visibleRows;
    if (go.activeSelf() != shown) go.SetActive(shown);
    if (!shown) {
      if (row != lastHidden) ++hidden;
      lastHidden = row;
    }
  }
  // This has to follow the loop, since it overrides the active states chosen there for the rows at
  // the limits.
  if (minRow < maxRow && hidden >= visibleRows && cullContent)
    for (const auto& [row, t] : indexDict)
      if (row >= maxRow || row <= minRow) t->gameObject().SetActive(true);
  if (quarl::UIScrollView* scroll = mScroll.get()) {
    scroll->restrictWithinPanel = !allWithinRange;
    scroll->InvalidateBounds();
  }
}

void MultiRowWrapContent::VisitProperties(quarl::PropertyVisitor& v) {
  quarl::UIWrapContent::VisitProperties(v);
  v.Field("rowNum", rowNum);
  v.Field("rowWidth", rowWidth);
}

}  // namespace vorn
