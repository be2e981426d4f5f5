#pragma once
// Lays its children out in columns by their own sizes (the widgets at and
// below each child): each column as wide as its widest child, each row as
// tall as its tallest, `padding` around every cell. Rows run down, or up.

#include <vector>

#include "kiln/math/vector2.h"
#include "quarl/ui_arrangement.h"

namespace quarl {

class UITable : public UIArrangement {
 public:
  enum class Direction : int { Down = 0, Up = 1 };
  enum class Sorting : int { None = 0, Alphabetic = 1, Custom = 2 };

  UITable() { hideInactive = true; }

  int columns = 0;  // 0: one row
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  kiln::Vector2 padding;

  std::vector<kiln::Transform*> GetChildList() const {
    return Children(sorting == Sorting::Alphabetic, sorting == Sorting::Custom);
  }
  void Reposition() override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
