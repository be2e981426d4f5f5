#pragma once
// Lays its children out in cells of a fixed size: along a row (or column)
// until maxPerLine, then the next one; sorted as asked. The first cell sits
// at the grid's origin; the pivot then moves the whole block so that this
// point of it lies at the origin.

#include <vector>

#include "quarl/ui_arrangement.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UIGrid : public UIArrangement {
 public:
  enum class Arrangement : int { Horizontal = 0, Vertical = 1 };
  enum class Sorting : int { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  int maxPerLine = 0;  // 0: one line
  float cellWidth = 200;
  float cellHeight = 200;

  // The children that take part, in layout order.
  std::vector<kiln::Transform*> GetChildList() const;
  kiln::Transform* GetChild(int index) const;
  int GetIndex(const kiln::Transform* child) const;
  void Reposition() override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
