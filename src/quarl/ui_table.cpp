/*
 * Works in two passes: the first measures every child and finds the widest of each column and the
 * tallest of each row, the second places the children. They cannot be merged, as a position
 * depends on the full size of the columns and rows before it.
 */
#include "quarl/ui_table.h"

#include <algorithm>

#include "quarl/ui_tools.h"

namespace quarl {

void UITable::Reposition() {
  const auto list = GetChildList();
  // At least 1, so the divisions below hold for an empty list.
  const size_t per_row = columns > 0 ? static_cast<size_t>(columns) : std::max<size_t>(list.size(), 1);
  const size_t rows = (list.size() + per_row - 1) / per_row;
  std::vector<kiln::Bounds> boxes;
  std::vector<float> widths(per_row, 0), heights(rows, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto b = CalculateRelativeWidgetBounds(*list[i], *list[i]);
    // A child without widgets gets a default box and keeps its cell, so boxes stay in step with
    // the list.
    boxes.push_back(b.value_or(kiln::Bounds()));
    widths[i % per_row] = std::max(widths[i % per_row], boxes.back().size().x);
    heights[i / per_row] = std::max(heights[i / per_row], boxes.back().size().y);
  }
  const float sign = direction == Direction::Down ? -1.0f : 1.0f;
  float y = 0;
  for (size_t row = 0; row < rows; ++row) {
    float x = 0;
    for (size_t col = 0; col < per_row && row * per_row + col < list.size(); ++col) {
      const size_t i = row * per_row + col;
      const kiln::Bounds& b = boxes[i];
      // The child's box starts at the cell's corner, inside the padding.
      const float px = x + padding.x - b.min().x;
      // Going down from y = 0 with padding 5, a box whose top is at 20 gets -25, which puts that
      // top at -5.
      const float py = direction == Direction::Down ? y - padding.y - b.max().y : y + padding.y - b.min().y;
      list[i]->set_localPosition({px, py, list[i]->localPosition().z});
      x += widths[col] + 2 * padding.x;
    }
    y += sign * (heights[row] + 2 * padding.y);
  }
  Repositioned();
}

void UITable::VisitProperties(PropertyVisitor& v) {
  UIArrangement::VisitProperties(v);
  v.Field("columns", columns);
  v.Enum("direction", direction, 2);
  v.Enum("sorting", sorting, 3);
  v.Field("padding", padding);
}

}  // namespace quarl
