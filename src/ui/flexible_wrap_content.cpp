#include "ui/flexible_wrap_content.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_widget.h"

namespace vorn {

bool FlexibleWrapContent::CacheScrollView() {
  mTrans = &transform();
  mPanel = quarl::UIPanel::Find(*mTrans);
  mScroll = mPanel ? mPanel->gameObject().GetComponent<quarl::UIScrollView>() : nullptr;
  return mScroll && mScroll->movement != quarl::UIScrollView::Movement::Horizontal;
}

void FlexibleWrapContent::Collect() {
  mChildren.clear();
  for (kiln::Transform* child : transform().children())
    if (!hideInactive || child->gameObject().activeInHierarchy()) mChildren.emplace_back(child);
}

void FlexibleWrapContent::FindWidgets() {
  widgets_.clear();
  for (const auto& child : mChildren)
    widgets_.emplace_back(child ? child->gameObject().GetComponent<quarl::UIWidget>() : nullptr);
}

void FlexibleWrapContent::SortBasedOnScrollMovement(bool update) {
  if (!CacheScrollView()) return;
  Collect();
  std::stable_sort(mChildren.begin(), mChildren.end(),
                   [](const auto& a, const auto& b) { return a->localPosition().y > b->localPosition().y; });
  Arrange(update);
}

void FlexibleWrapContent::SortAlphabetically(bool update) {
  if (!CacheScrollView()) return;
  Collect();
  std::stable_sort(mChildren.begin(), mChildren.end(),
                   [](const auto& a, const auto& b) { return a->gameObject().name() < b->gameObject().name(); });
  Arrange(update);
}

void FlexibleWrapContent::Arrange(bool update) {
  FindWidgets();
  ResetRealIndexList();
  ResetChildPositions(update);
}

void FlexibleWrapContent::ResetRealIndexList() {
  const int n = static_cast<int>(mChildren.size());
  realIndexList_.resize(n);
  sortedIndex_.resize(n);
  for (int i = 0; i < n; ++i) {
    realIndexList_[i] = -(i + 1);
    sortedIndex_[i] = i;
  }
}

void FlexibleWrapContent::ResetChildPositions(bool update) {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    kiln::Transform* t = mChildren[i].get();
    if (!t) continue;
    t->set_localPosition({0, -static_cast<float>(i) * static_cast<float>(itemSize), 0});
    if (update) UpdateItem(t, static_cast<int>(i), kOwnRealIndex);
  }
}

namespace {

// The y of the panel's bottom and top edges in the list's space. A list
// usually hangs below its panel through plain moves (no rotation, no
// scale): the edges are then the panel's own less those moves, with no
// matrices (this runs on every scrolling frame).
std::pair<float, float> PanelEdgesInList(const quarl::UIPanel& panel, const kiln::Transform& list) {
  float moved = 0;
  const kiln::Transform* t = &list;
  const kiln::Transform* const panel_transform = &panel.transform();
  for (; t && t != panel_transform; t = t->parent()) {
    const kiln::Quaternion& q = t->localRotation();
    const kiln::Vector3& s = t->localScale();
    if (q.x != 0 || q.y != 0 || q.z != 0 || s.x != 1 || s.y != 1 || s.z != 1) break;
    moved += t->localPosition().y;
  }
  if (t == panel_transform) {
    const quarl::Corners local = panel.localCorners();
    return {local[0].y - moved, local[2].y - moved};
  }
  const quarl::Corners world = panel.worldCorners();
  const kiln::Matrix4x4 to_list = list.worldToLocalMatrix();
  return {to_list.MultiplyPoint3x4(world[0]).y, to_list.MultiplyPoint3x4(world[2]).y};
}

// Stable, without the buffer std::stable_sort allocates: a wrap moves
// items from one end to the other, so the order is nearly kept.
void SortByRealIndex(std::vector<int>& sorted, const std::vector<int>& real) {
  for (size_t i = 1; i < sorted.size(); ++i) {
    const int item = sorted[i];
    size_t j = i;
    for (; j > 0 && real[static_cast<size_t>(sorted[j - 1])] < real[static_cast<size_t>(item)]; --j)
      sorted[j] = sorted[j - 1];
    sorted[j] = item;
  }
}

}  // namespace

void FlexibleWrapContent::UpdateItem(kiln::Transform* item, int index, int realIndex) {
  if (!onInitializeItem || !item) return;
  if (realIndex == kOwnRealIndex) {
    if (index < 0 || static_cast<size_t>(index) >= realIndexList_.size()) return;
    realIndex = realIndexList_[index];
  }
  const OnInitializeItem callback = onInitializeItem;  // it may replace itself
  callback(&item->gameObject(), index, realIndex);
}

void FlexibleWrapContent::OnMove(quarl::UIPanel* /*panel*/) {
  WrapContent();
  if (onScroll) {
    const OnScroll callback = onScroll;
    callback();
  }
}

void FlexibleWrapContent::WrapContent() {
  // Rounds repeat while every item wraps, with the clip offset stored before
  // the first; bounded, so lists that can never stop (no heights, no
  // bounds) still return.
  for (int round = 0; round < kMaxWrapRounds; ++round) {
    if (WrapOnce() == Pass::Stopped) break;
    mLateWrap = true;
  }
  if (quarl::UIPanel* panel = mPanel.get()) mClipOffset = panel->clipOffset();
  if (quarl::UIScrollView* scroll = mScroll.get()) scroll->restrictWithinPanel = mLateWrap || !flag_;
  mLateWrap = false;
}

FlexibleWrapContent::Pass FlexibleWrapContent::WrapOnce() {
  flag_ = true;
  quarl::UIPanel* panel = mPanel.get();
  const size_t n = mChildren.size();
  if (!panel || !mTrans || n == 0 || realIndexList_.size() != n || sortedIndex_.size() != n ||
      widgets_.size() != n)
    return Pass::Stopped;

  // Items without a widget (or gone) have no height and take no part.
  float total = 0;
  for (size_t i = 0; i < n; ++i)
    if (const quarl::UIWidget* w = widgets_[i].get()) total += static_cast<float>(w->height());
  if (total <= 0) return Pass::Stopped;
  const float half = total * 0.5f;
  const auto [bottom, top] = PanelEdgesInList(*panel, *mTrans);
  const float centre = bottom + (top - bottom) * 0.5f;
  const float view = panel->GetViewSize().y;

  const bool forward = mClipOffset.y - panel->clipOffset().y >= 0;
  const auto at = [&](size_t k) { return static_cast<size_t>(sortedIndex_[forward ? k : n - 1 - k]); };
  kiln::Transform* far = mChildren[at(n - 1)].get();
  const bool lastActive = far && far->gameObject().activeSelf();

  // The ends of the real indexes (sortedIndex_ is kept ordered, highest
  // first); a wrapped item becomes the new end.
  int64_t lowest = realIndexList_[static_cast<size_t>(sortedIndex_[n - 1])];
  int64_t highest = realIndexList_[static_cast<size_t>(sortedIndex_[0])];
  size_t wrapped = 0;
  bool skipped = false;
  bool stopped = false;
  for (size_t k = 0; k < n && !stopped; ++k) {
    const size_t item = at(k);
    const int position = static_cast<int>(forward ? k : n - 1 - k);
    kiln::Transform* t = mChildren[item].get();
    const quarl::UIWidget* widget = widgets_[item].get();
    if (!t || !widget) {
      skipped = true;
      continue;
    }
    const float h = static_cast<float>(widget->height());
    const float py = widget->pivotOffset().y;
    kiln::Vector3 p = t->localPosition();
    const float dist = p.y - centre;
    bool leaves = false;
    int64_t candidate = 0;  // past the int range it is never allowed
    float new_y = p.y;
    if (forward) {
      leaves = dist >= std::max(view * 0.5f + py * h, half - (1 - py) * h);
      candidate = lowest - 1;
      new_y = p.y - total;
    } else {
      leaves = dist <= std::min(-view * 0.5f - (1 - py) * h, py * h - half);
      candidate = highest + 1;
      new_y = p.y + total;
    }
    const bool in_range = candidate >= std::numeric_limits<int>::min() && candidate <= std::numeric_limits<int>::max();
    if (!leaves) {
      const int real = realIndexList_[item];
      flag_ = (k == 0 && (real == minIndex || real == maxIndex)) ? false : lastActive;
      stopped = true;
    } else if (in_range && (minIndex == maxIndex || (candidate >= minIndex && candidate <= maxIndex))) {
      p.y = new_y;
      t->set_localPosition(p);
      realIndexList_[item] = static_cast<int>(candidate);
      (forward ? lowest : highest) = candidate;
      ++wrapped;
      UpdateItem(t, position, static_cast<int>(candidate));
    } else {
      flag_ = false;
      stopped = true;
    }
  }
  if (!stopped) flag_ = lastActive;
  if (wrapped > 0) ReorderAfterWrap(wrapped, forward, skipped);
  if (quarl::UIScrollView* scroll = mScroll.get()) scroll->InvalidateBounds();
  return !stopped && wrapped > 0 ? Pass::AllWrapped : Pass::Stopped;
}

void FlexibleWrapContent::ReorderAfterWrap(size_t wrapped, bool forward, bool skipped) {
  // The wrapped items are the walk's first ones and got new ends in walk
  // order, so they move to the other end as they are. An item skipped
  // among them keeps its index and needs the full sort.
  if (skipped || wrapped > sortedIndex_.size()) {
    SortByRealIndex(sortedIndex_, realIndexList_);
    return;
  }
  const auto split = forward ? sortedIndex_.begin() + static_cast<std::ptrdiff_t>(wrapped)
                             : sortedIndex_.end() - static_cast<std::ptrdiff_t>(wrapped);
  std::rotate(sortedIndex_.begin(), split, sortedIndex_.end());
}

void FlexibleWrapContent::Validate() {
  if (maxIndex < minIndex) maxIndex = minIndex;
}

namespace {

// The panel's clip-move handler of one list. The panel copies its handler
// on every move, so it stays a plain pointer (copied without allocating);
// the list takes it off the panel when it is destroyed.
struct ClipMoveHandler {
  FlexibleWrapContent* list;
  void operator()(quarl::UIPanel* panel) const { list->OnMove(panel); }
};
static_assert(std::is_trivially_copyable_v<ClipMoveHandler>);

}  // namespace

void FlexibleWrapContent::Start() {
  CacheScrollView();
  if (quarl::UIPanel* panel = mPanel.get()) {
    mClipOffset = panel->clipOffset();
    if (mScroll) {
      panel->onClipMove = ClipMoveHandler{this};
      watched_ = panel;
    }
  }
}

void FlexibleWrapContent::OnDestroy() {
  onInitializeItem = nullptr;
  onScroll = nullptr;
  // Only our own handler: another list may have taken the panel since.
  if (quarl::UIPanel* panel = watched_.get()) {
    const auto* handler = panel->onClipMove.target<ClipMoveHandler>();
    if (handler && handler->list == this) panel->onClipMove = nullptr;
  }
  watched_ = nullptr;
}

void FlexibleWrapContent::VisitProperties(quarl::PropertyVisitor& v) {
  quarl::UIBehaviour::VisitProperties(v);
  v.Field("itemSize", itemSize);
  v.Field("cullContent", cullContent);
  v.Field("minIndex", minIndex);
  v.Field("maxIndex", maxIndex);
  v.Field("hideInactive", hideInactive);
}

}  // namespace vorn
