/*
 * Sorts the children, gives each a cell counted along and across the lines, then turns cells into
 * local positions shifted by the pivot. The lookups by index and by child build the same sorted
 * list afresh on each call, so they follow the children's present state. Reposition works in two
 * passes because the shift depends on the extent of the whole block.
 */
#include "quarl/ui_grid.h"

#include <algorithm>


namespace quarl {

std::vector<kiln::Transform*> UIGrid::GetChildList() const {
  std::vector<kiln::Transform*> list = Children(sorting == Sorting::Alphabetic, sorting == Sorting::Custom);
  if (sorting == Sorting::Horizontal)
    std::stable_sort(list.begin(), list.end(), [](const kiln::Transform* a, const kiln::Transform* b) {
      return a->localPosition().x < b->localPosition().x;
    });
  else if (sorting == Sorting::Vertical)
    std::stable_sort(list.begin(), list.end(), [](const kiln::Transform* a, const kiln::Transform* b) {
      // Larger y comes first, so the order runs from top to bottom; the stable sort leaves
      // children at equal height in the order they came.
      return a->localPosition().y > b->localPosition().y;
    });
  return list;
}

kiln::Transform* UIGrid::GetChild(int index) const {
  const auto list = GetChildList();
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

int UIGrid::GetIndex(const kiln::Transform* child) const {
  const auto list = GetChildList();
  const auto it = std::find(list.begin(), list.end(), child);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void UIGrid::Reposition() {
  // Sorting by position reads where the children are now, so a child moved past its neighbour
  // takes the new place.
  const auto list = GetChildList();
  int along = 0, across = 0, max_along = 0, max_across = 0;
  std::vector<std::pair<kiln::Transform*, kiln::Vector2>> cells;
  for (kiln::Transform* child : list) {
    cells.push_back({child, {static_cast<float>(along), static_cast<float>(across)}});
    max_along = std::max(max_along, along);
    max_across = std::max(max_across, across);
    // With maxPerLine 3, five children get (0,0), (1,0), (2,0), (0,1) and (1,1), leaving max_along
    // 2 and max_across 1.
    if (maxPerLine > 0 && ++along >= maxPerLine) along = 0, ++across;
    else if (maxPerLine <= 0) ++along;
  }
  const bool horizontal = arrangement == Arrangement::Horizontal;
  // These are the highest indices, not counts: three columns give 2.
  const float columns = static_cast<float>(horizontal ? max_along : max_across);
  const float rows = static_cast<float>(horizontal ? max_across : max_along);
  // The block spans from the first cell's origin to the last one's.
  const kiln::Vector2 po = PivotOffset(pivot);
  // With po.x 0.5, three columns and a cellWidth of 200, shift_x is -200, so the columns stand at
  // -200, 0 and 200.
  const float shift_x = -po.x * columns * cellWidth, shift_y = (1 - po.y) * rows * cellHeight;
  for (auto& [child, cell] : cells) {
    const float column = horizontal ? cell.x : cell.y, row = horizontal ? cell.y : cell.x;
    const float z = child->localPosition().z;
    child->set_localPosition({column * cellWidth + shift_x, -row * cellHeight + shift_y, z});
  }
  Repositioned();
}

void UIGrid::VisitProperties(PropertyVisitor& v) {
  UIArrangement::VisitProperties(v);
  v.Enum("arrangement", arrangement, 2);
  // The number matches the count of values in the enum and must grow with it.
  v.Enum("sorting", sorting, 5);
  v.Enum("pivot", pivot, kPivotCount);
  v.Field("maxPerLine", maxPerLine);
  v.Field("cellWidth", cellWidth);
  v.Field("cellHeight", cellHeight);
}

}  // namespace quarl
