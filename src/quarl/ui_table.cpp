#include "quarl/ui_table.h"

#include <algorithm>

#include "quarl/ui_scroll_view.h"
#include "quarl/ui_tools.h"

namespace quarl {

std::vector<kiln::Transform*> UITable::GetChildList() const {
  std::vector<kiln::Transform*> list;
  for (kiln::Transform* child : transform().children())
    if (!hideInactive || child->gameObject().activeSelf()) list.push_back(child);
  if (sorting == Sorting::Alphabetic)
    std::stable_sort(list.begin(), list.end(), [](const kiln::Transform* a, const kiln::Transform* b) {
      return a->gameObject().name() < b->gameObject().name();
    });
  else if (sorting == Sorting::Custom && onCustomSort)
    std::stable_sort(list.begin(), list.end(), onCustomSort);
  return list;
}

void UITable::Reposition() {
  repositionNow = false;
  const auto list = GetChildList();
  const size_t per_row = columns > 0 ? static_cast<size_t>(columns) : std::max<size_t>(list.size(), 1);
  const size_t rows = (list.size() + per_row - 1) / per_row;
  std::vector<kiln::Bounds> boxes;
  std::vector<float> widths(per_row, 0), heights(rows, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto b = CalculateRelativeWidgetBounds(*list[i], *list[i]);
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
      const float py = direction == Direction::Down ? y - padding.y - b.max().y : y + padding.y - b.min().y;
      list[i]->set_localPosition({px, py, list[i]->localPosition().z});
      x += widths[col] + 2 * padding.x;
    }
    y += sign * (heights[row] + 2 * padding.y);
  }
  if (keepWithinPanel)
    if (UIScrollView* view = gameObject().GetComponentInParent<UIScrollView>()) view->RestrictWithinBounds(true);
  if (auto done = onReposition) done();
}

void UITable::Start() { Reposition(); }

void UITable::Update() {
  if (repositionNow) Reposition();
}

void UITable::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("columns", columns);
  v.Enum("direction", direction, 2);
  v.Enum("sorting", sorting, 3);
  v.Field("padding", padding);
  v.Field("hideInactive", hideInactive);
  v.Field("keepWithinPanel", keepWithinPanel);
  v.Field("repositionNow", repositionNow);
}

}  // namespace quarl
