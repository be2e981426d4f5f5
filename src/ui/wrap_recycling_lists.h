#pragma once
// Script API of the recycling lists: `FlexibleWrapContent`, the toolkit's
// `UIWrapContent` and `MultiRowWrapContent` on it, `MyScrollView`, and
// `MoveRelativeXYZ` on the toolkit's `UIScrollView`. Settings that would
// divide by zero (itemSize 0, rowNum <= 0) raise a Lua error.

namespace lbind {
class State;
}

namespace vorn {

void RegisterRecyclingLists(lbind::State& state);

}  // namespace vorn
