#pragma once
// A vertical recycling list whose items may differ in height. Its direct
// children are the items; as the panel's clipping moves, an item that left
// the view at one end moves to the other end (by the items' total height)
// and onInitializeItem tells which real index it now shows. Real indexes
// run downwards from -1 (-1 the first row, -N the last of N); minIndex and
// maxIndex bound them when they differ. At the bounds, or when the far item
// is hidden, the scroll view is kept within its panel. The scripts call
// SortBasedOnScrollMovement once they have set up the items; the items'
// widgets (whose heights count) are found then. Main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "kiln/math/vector2.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_widget.h"

namespace quarl {
class UIPanel;
class UIScrollView;
}  // namespace quarl

namespace vorn {

class FlexibleWrapContent : public quarl::UIBehaviour {
 public:
  using OnInitializeItem = std::function<void(kiln::GameObject* item, int wrapIndex, int realIndex)>;
  using OnScroll = std::function<void()>;
  // UpdateItem's "use the item's own real index".
  static constexpr int kOwnRealIndex = 99999999;
  // Wrap rounds of one clip move; a fast fling needs one per list length.
  static constexpr int kMaxWrapRounds = 4096;

  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  bool hideInactive = false;
  OnInitializeItem onInitializeItem;
  OnScroll onScroll;

  bool CacheScrollView();
  void SortBasedOnScrollMovement(bool update);
  void SortAlphabetically(bool update);
  void ResetRealIndexList();
  void ResetChildPositions(bool update);
  void UpdateItem(kiln::Transform* item, int index, int realIndex);
  void OnMove(quarl::UIPanel* panel);
  void WrapContent();
  // The settings check: maxIndex is raised to minIndex when below it.
  void Validate();

  const std::vector<int>& realIndexList() const { return realIndexList_; }
  const std::vector<int>& sortedIndex() const { return sortedIndex_; }
  const std::vector<kiln::Ref<kiln::Transform>>& children() const { return mChildren; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  enum class Pass { Stopped, AllWrapped };
  Pass WrapOnce();
  template <bool Forward>
  Pass WrapTowards(quarl::UIPanel& panel);
  // False once an object was destroyed, a widget changed its size or pivot
  // or the items were set up again since the slots were taken.
  bool SlotsCurrent() const;
  void RefreshSlots();
  // Where each item leaves the view, for the pass's total height and view.
  void MeasureLines(float total, float view);
  void ReorderAfterWrap(size_t wrapped, bool forward, bool skipped);
  void Collect();
  void FindWidgets();
  void Arrange(bool update);

  kiln::Transform* mTrans = nullptr;
  kiln::Ref<quarl::UIPanel> mPanel;
  kiln::Ref<quarl::UIScrollView> mScroll;
  std::vector<kiln::Ref<kiln::Transform>> mChildren;
  std::vector<int> realIndexList_;
  std::vector<int> sortedIndex_;
  bool mLateWrap = false;
  kiln::Vector2 mClipOffset;
  // The pass's stop flag: false keeps the scroll view within its panel.
  bool flag_ = true;
  // The items' widgets, found when the items are collected.
  std::vector<kiln::Ref<quarl::UIWidget>> widgets_;
  // The live items and widgets as plain pointers (null when gone), taken
  // from the handles above with the widgets' measures; good while no object
  // has been destroyed and no widget reshaped since, which scrolling frames
  // check instead of reading every item.
  struct Slot {
    kiln::Transform* item = nullptr;
    const quarl::UIWidget* widget = nullptr;
    float height = 0;
    float pivotY = 0;
    // The distance from the view's centre past which the item wraps.
    float leaveForward = 0;
    float leaveBackward = 0;
  };
  std::vector<Slot> slots_;
  float slotsTotal_ = 0;
  uint64_t slotsDestroyedCount_ = 0;
  uint64_t slotsShapeChanges_ = 0;
  // The engine's count of widget changes; it lives as long as the engine's
  // instances, which outlive every component.
  const quarl::UIWidgetShapes* shapes_ = nullptr;
  bool slotsStale_ = true;
  // The items, their order and the list's transform agree: a pass can run.
  bool slotsUsable_ = false;
  // The panel's transform, good while the panel lives.
  const kiln::Transform* panelTransform_ = nullptr;
  float linesTotal_ = 0;
  float linesView_ = 0;
  bool linesStale_ = true;
  // The panel whose clip-move handler is ours, to clear it when we go.
  kiln::Ref<quarl::UIPanel> watched_;
};

}  // namespace vorn
