#pragma once
// A recycling list: a few items (the children) stand for many rows. As the
// scroll view moves, an item that left the view on one side moves to the
// other side, itemSize per row, and onInitializeItem tells which row it now
// shows (row numbers run 0, 1, 2... down or right). minIndex..maxIndex
// bounds the rows when they differ; at the bounds the scroll view is kept
// within its panel. Items out of view are hidden when cullContent is set.
// Subclasses replace the layout through the virtual operations.
//
// On its first frame it sorts and wraps (when sortOnStart), or only finds
// its scroll view; it then wraps whenever the panel's clipping moves (the
// panel holds it weakly, so a destroyed list is never called).

#include <functional>
#include <unordered_map>
#include <vector>

#include "kiln/transform.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

class UIPanel;
class UIScrollView;

class UIWrapContent : public UIBehaviour {
 public:
  using OnInitializeItem = std::function<void(kiln::GameObject* item, int wrapIndex, int realIndex)>;

  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  bool hideInactive = false;
  bool sortOnStart = true;
  OnInitializeItem onInitializeItem;

  virtual void SortBasedOnScrollMovement();
  virtual void SortAlphabetically();
  virtual void WrapContent();

 protected:
  void Start() override;
  void VisitProperties(PropertyVisitor& visitor) override;

  // Finds the panel and its scroll view; false without a scroll view that
  // moves along one axis.
  virtual bool CacheScrollView();
  virtual void ResetChildPositions();
  virtual void UpdateItem(kiln::Transform* item, int index);
  // The children that take part, in child order.
  void CollectChildren();

  kiln::Transform* mTrans = nullptr;
  kiln::Ref<UIPanel> mPanel;
  kiln::Ref<UIScrollView> mScroll;
  bool mHorizontal = false;
  bool mFirstTime = true;
  std::vector<kiln::Ref<kiln::Transform>> mChildren;
  // The items by the row they show, from the last wrap.
  std::unordered_multimap<int, kiln::Transform*> indexDict;

 private:
  void Watch();
};

}  // namespace quarl
