#include "ui/flexible_wrap_content.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_widget.h"

namespace vorn {

bool FlexibleWrapContent::CacheScrollView() {
  slotsStale_ = true;
  mTrans = &transform();
  mPanel = quarl::UIPanel::Find(*mTrans);
  panelTransform_ = mPanel ? &mPanel->transform() : nullptr;
  mScroll = mPanel ? mPanel->gameObject().GetComponent<quarl::UIScrollView>() : nullptr;
  return mScroll && mScroll->movement != quarl::UIScrollView::Movement::Horizontal;
}

void FlexibleWrapContent::Collect() {
  slotsStale_ = true;
  mChildren.clear();
  for (kiln::Transform* child : transform().children())
    if (!hideInactive || child->gameObject().activeInHierarchy()) mChildren.emplace_back(child);
}

void FlexibleWrapContent::FindWidgets() {
  widgets_.clear();
  for (const auto& child : mChildren)
    widgets_.emplace_back(child ? child->gameObject().GetComponent<quarl::UIWidget>() : nullptr);
  slotsStale_ = true;
}

bool FlexibleWrapContent::SlotsCurrent() const {
  return !slotsStale_ && engine().destroyed_count() == slotsDestroyedCount_ &&
         shapes_->changes() == slotsShapeChanges_;
}

void FlexibleWrapContent::RefreshSlots() {
  slots_.resize(mChildren.size());
  // Items without a widget (or gone) have no height and take no part.
  // Summed as integers: below 2^24 every partial float sum is exact, so
  // the integer sum is the float sum.
  int64_t exact = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const quarl::UIWidget* widget = i < widgets_.size() ? widgets_[i].get() : nullptr;
    slots_[i] = {mChildren[i].get(), widget, widget ? static_cast<float>(widget->height()) : 0,
                 widget ? widget->pivotOffset().y : 0};
    if (widget) exact += widget->height();
  }
  constexpr int64_t kExactFloat = int64_t{1} << 24;
  if (exact >= 0 && exact < kExactFloat) {
    slotsTotal_ = static_cast<float>(exact);
  } else {
    slotsTotal_ = 0;
    for (const Slot& slot : slots_)
      if (slot.widget) slotsTotal_ += slot.height;
  }
  kiln::Engine& e = engine();
  shapes_ = &quarl::UIWidgetShapes::Of(e);
  slotsDestroyedCount_ = e.destroyed_count();
  slotsShapeChanges_ = shapes_->changes();
  const size_t n = mChildren.size();
  slotsUsable_ = mTrans && panelTransform_ && n > 0 && realIndexList_.size() == n && sortedIndex_.size() == n &&
                 widgets_.size() == n;
  slotsStale_ = false;
  linesStale_ = true;
}

void FlexibleWrapContent::MeasureLines(float total, float view) {
  const float half = total * 0.5f;
  for (Slot& slot : slots_) {
    const float h = slot.height, py = slot.pivotY;
    slot.leaveForward = std::max(view * 0.5f + py * h, half - (1 - py) * h);
    slot.leaveBackward = std::min(-view * 0.5f - (1 - py) * h, py * h - half);
  }
  linesTotal_ = total;
  linesView_ = view;
  linesStale_ = false;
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
  slotsStale_ = true;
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
inline std::pair<float, float> PanelEdgesInList(const quarl::UIPanel& panel, const kiln::Transform& panel_transform,
                                                const kiln::Transform& list) {
  float moved = 0;
  const kiln::Transform* t = &list;
  for (; t && t != &panel_transform; t = t->parent()) {
    const kiln::Quaternion& q = t->localRotation();
    const kiln::Vector3& s = t->localScale();
    if (q.x != 0 || q.y != 0 || q.z != 0 || s.x != 1 || s.y != 1 || s.z != 1) break;
    moved += t->localPosition().y;
  }
  if (t == &panel_transform) {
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
  if (!panel) return Pass::Stopped;
  return mClipOffset.y - panel->clipOffset().y >= 0 ? WrapTowards<true>(*panel) : WrapTowards<false>(*panel);
}

// One direction's pass, from the item nearest the side the content moves
// to: items past their line wrap to the other end until one stays.
template <bool Forward>
FlexibleWrapContent::Pass FlexibleWrapContent::WrapTowards(quarl::UIPanel& panel) {
  if (!SlotsCurrent()) RefreshSlots();
  if (!slotsUsable_) return Pass::Stopped;
  const float total = slotsTotal_;
  if (total <= 0) return Pass::Stopped;
  const auto [bottom, top] = PanelEdgesInList(panel, *panelTransform_, *mTrans);
  const float centre = bottom + (top - bottom) * 0.5f;
  const float view = panel.GetViewSize().y;
  if (linesStale_ || total != linesTotal_ || view != linesView_) MeasureLines(total, view);

  const size_t n = slots_.size();
  const auto position_of = [n](size_t k) { return Forward ? k : n - 1 - k; };
  const auto at = [&](size_t k) { return static_cast<size_t>(sortedIndex_[position_of(k)]); };
  kiln::Transform* far = slots_[at(n - 1)].item;
  const bool lastActive = far && far->gameObject().activeSelf();

  // The end of the real indexes the walk extends (sortedIndex_ is kept
  // ordered, highest first); a wrapped item becomes the new end.
  int64_t end = realIndexList_[static_cast<size_t>(sortedIndex_[Forward ? n - 1 : 0])];
  size_t wrapped = 0;
  bool skipped = false;
  bool stopped = false;
  for (size_t k = 0; k < n; ++k) {
    const size_t item = at(k);
    const Slot& slot = slots_[item];
    kiln::Transform* t = slot.item;
    if (!t || !slot.widget) {
      skipped = true;
      continue;
    }
    kiln::Vector3 p = t->localPosition();
    const float dist = p.y - centre;
    const bool leaves = Forward ? dist >= slot.leaveForward : dist <= slot.leaveBackward;
    if (!leaves) {
      const int real = realIndexList_[item];
      flag_ = (k == 0 && (real == minIndex || real == maxIndex)) ? false : lastActive;
      stopped = true;
      break;
    }
    const int64_t candidate = Forward ? end - 1 : end + 1;  // past the int range it is never allowed
    const bool in_range = candidate >= std::numeric_limits<int>::min() && candidate <= std::numeric_limits<int>::max();
    if (!in_range || (minIndex != maxIndex && (candidate < minIndex || candidate > maxIndex))) {
      flag_ = false;
      stopped = true;
      break;
    }
    p.y = Forward ? p.y - total : p.y + total;
    t->set_localPosition(p);
    realIndexList_[item] = static_cast<int>(candidate);
    end = candidate;
    ++wrapped;
    if (onInitializeItem) {
      // UpdateItem's call, inline on the scrolling path; that one index
      // means "the item's own" there.
      if (candidate == kOwnRealIndex) {
        UpdateItem(t, static_cast<int>(position_of(k)), static_cast<int>(candidate));
      } else {
        const OnInitializeItem callback = onInitializeItem;  // it may replace itself
        callback(&t->gameObject(), static_cast<int>(position_of(k)), static_cast<int>(candidate));
      }
    }
    // The script may have destroyed items or set the list up again.
    if (!SlotsCurrent()) {
      RefreshSlots();
      if (!slotsUsable_ || slots_.size() != n) return Pass::Stopped;
      // The rest of the pass keeps its total, as the items it moved did.
      MeasureLines(total, view);
    }
  }
  if (!stopped) flag_ = lastActive;
  if (wrapped == 1 && !skipped) {
    // One item a frame while scrolling: it moves from the walk's first place to the last.
    int* const order = sortedIndex_.data();
    if (Forward) {
      const int first = order[0];
      for (size_t i = 1; i < n; ++i) order[i - 1] = order[i];
      order[n - 1] = first;
    } else {
      const int first = order[n - 1];
      for (size_t i = n - 1; i > 0; --i) order[i] = order[i - 1];
      order[0] = first;
    }
  } else if (wrapped > 0) {
    ReorderAfterWrap(wrapped, Forward, skipped);
  }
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
