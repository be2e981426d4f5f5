#pragma once
// Lays its children out in cells of a fixed size: along a row (or column)
// until maxPerLine, then the next one; sorted as asked. The first cell sits
// at the grid's origin; the pivot then moves the whole block so that this
// point of it lies at the origin. Children are laid out on the first frame,
// when repositionNow is set, or at once by Reposition().

#include <functional>
#include <vector>

#include "kiln/transform.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UIGrid : public UIBehaviour {
 public:
  enum class Arrangement : int { Horizontal = 0, Vertical = 1 };
  enum class Sorting : int { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  int maxPerLine = 0;  // 0: one line
  float cellWidth = 200;
  float cellHeight = 200;
  bool hideInactive = false;
  // After laying out, the enclosing scroll view keeps its content in view.
  bool keepWithinPanel = false;
  bool repositionNow = false;
  std::function<void()> onReposition;
  std::function<bool(const kiln::Transform*, const kiln::Transform*)> onCustomSort;

  // The children that take part, in layout order.
  std::vector<kiln::Transform*> GetChildList() const;
  kiln::Transform* GetChild(int index) const;
  int GetIndex(const kiln::Transform* child) const;
  virtual void Reposition();

 protected:
  void Start() override;
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
