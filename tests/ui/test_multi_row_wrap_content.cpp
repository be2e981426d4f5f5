/*
 * Tests two scrolling helpers: the grid that reuses a few children for a long list, and the scroll
 * view that clamps its content to bounds. The grid tests build a 300 by 300 clipped panel, sort
 * the children into rows or columns of 100-unit cells, scroll, and compare positions with the
 * index reported for each item. The clamp test moves the view step by step and checks its position
 * against the panel's clip offset.
 */
#include "ui/multi_row_wrap_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "quarl/quarl_fixture.h"
#include "quarl/ui_scroll_view.h"
#include "ui/my_scroll_view.h"

namespace vorn_test {
namespace {

class MultiRowList : public QuarlFixture {
 protected:
  // Builds root, panel, scroll view, grid and cells in that order. Sorting at start is off, so
  // each test chooses when the grid is laid out. The drag effect is None, which leaves
  // MoveRelative as the tests' way to scroll.
  void Build(int children, quarl::UIScrollView::Movement movement, int rowNum = 3) {
    MakeRoot();
    kiln::GameObject& go = Child(quarl::UIRoot::list().front()->gameObject(), "view");
    panel = &go.AddComponent<quarl::UIPanel>();
    panel->clipping = quarl::UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 300, 300};
    view = &go.AddComponent<quarl::UIScrollView>();
    view->movement = movement;
    view->dragEffect = quarl::UIScrollView::DragEffect::None;
    kiln::GameObject& content = Child(go, "grid");
    list = &content.AddComponent<vorn::MultiRowWrapContent>();
    list->rowNum = rowNum;
    list->sortOnStart = false;
    for (int i = 0; i < children; ++i) Child(content, "cell" + std::to_string(i)).AddComponent<quarl::UIWidget>();
    // Keeps the last real index reported for each cell, by name. Clearing the map before a step
    // shows which cells that step reported.
    list->onInitializeItem = [this](kiln::GameObject* item, int, int real) { reals[item->name()] = real; };
    Frame();
  }

  quarl::UIPanel* panel = nullptr;
  quarl::UIScrollView* view = nullptr;
  vorn::MultiRowWrapContent* list = nullptr;
  std::map<std::string, int> reals;
};

// Ten children at three to a row give three whole rows, so nine are used. Cell 4 is column 1 of
// row 1: it sits at (100, -100) and its index is 1 + 1 * 3 = 4.
TEST_F(MultiRowList, UsesWholeRowsAndPlacesItemsOnTheGrid) {
  Build(10, quarl::UIScrollView::Movement::Vertical);
  list->SortBasedOnScrollMovement();
  ASSERT_EQ(list->children().size(), 9u);
  EXPECT_FALSE(list->transform().children()[9]->gameObject().activeSelf()) << "the tenth starts a row it cannot fill";
  const kiln::Vector3 p4 = list->children()[4]->localPosition();
  EXPECT_FLOAT_EQ(p4.x, 100);
  EXPECT_FLOAT_EQ(p4.y, -100);
  EXPECT_EQ(reals["cell4"], 4);
  EXPECT_EQ(reals["cell8"], 8);
}

// Here rowNum is the number of cells in a column. Cell 3 is the second in column 1, so its index
// is 1 + 1 * 2 = 3.
TEST_F(MultiRowList, HorizontalGridsRunInColumns) {
  Build(6, quarl::UIScrollView::Movement::Horizontal, 2);
  list->SortBasedOnScrollMovement();
  const kiln::Vector3 p3 = list->children()[3]->localPosition();
  EXPECT_FLOAT_EQ(p3.x, 100);   // column 1
  EXPECT_FLOAT_EQ(p3.y, -100);  // second in it
  EXPECT_EQ(reals["cell3"], 1 + 1 * 2);
}

TEST_F(MultiRowList, ScrollingKeepsTheRowsAroundTheViewAndReportsWhereTheyWent) {
  Build(15, quarl::UIScrollView::Movement::Vertical);  // 5 rows of 3 in a 3-row view
  list->SortBasedOnScrollMovement();
  list->WrapContent();
  for (float step : {260.0f, 260.0f, -900.0f, 40.0f}) {
    reals.clear();
    view->MoveRelative({0, step, 0});
    const quarl::Corners corners = panel->worldCorners();
    // Averages two opposite corners to get the middle of the view in the grid's own space, where
    // the children's positions are measured.
    const float centre = (list->transform().InverseTransformPoint(corners[0]).y +
                          list->transform().InverseTransformPoint(corners[2]).y) * 0.5f;
    for (const auto& child : list->children()) {
      // Five rows of 100 make a span of 500, so a wrapped row lies at most 250 from the centre;
      // the small extra absorbs float error.
      EXPECT_LE(std::abs(child->localPosition().y - centre), 250.001f) << "step " << step;
      EXPECT_TRUE(child->gameObject().activeSelf()) << "every row fits the view and its margins";
      const auto reported = reals.find(child->gameObject().name());
      // Only the cells reported in this step are compared; those that stayed put may have no
      // entry.
      if (reported == reals.end()) continue;
      const kiln::Vector3 p = child->localPosition();
      // The index is column plus three times the row's distance from the top row. A cell at (200,
      // -300) gives 2 + 3 * 3 = 11. The absolute value matters after the step of -900, which can
      // leave rows above the start with positive y.
      EXPECT_EQ(reported->second, static_cast<int>(p.x / 100) + std::abs(static_cast<int>(std::lround(p.y / 100))) * 3);
    }
    if (step == 260.0f) {
      EXPECT_FALSE(reals.empty()) << "a row wrapped";
    }
  }
}

TEST_F(MultiRowList, HorizontalGridThatFitsIsNotCulled) {
  Build(6, quarl::UIScrollView::Movement::Horizontal, 3);  // 2 columns in a 300-wide view
  list->SortBasedOnScrollMovement();
  list->WrapContent();
  for (const auto& child : list->children()) EXPECT_TRUE(child->gameObject().activeSelf()) << child->gameObject().name();
}

// With rowNum zero or negative, or itemSize zero, sorting, wrapping and scrolling must all return
// without reporting an item.
TEST_F(MultiRowList, SettingsThatWouldDivideByZeroChangeNothing) {
  Build(6, quarl::UIScrollView::Movement::Vertical);
  for (const auto& [rowNum, itemSize] : {std::pair{0, 100}, {-2, 100}, {3, 0}}) {
    list->rowNum = rowNum;
    list->itemSize = itemSize;
    reals.clear();
    list->SortBasedOnScrollMovement();
    list->WrapContent();
    view->MoveRelative({0, 400, 0});
    EXPECT_TRUE(reals.empty()) << rowNum << " " << itemSize;
  }
}

// Reaches the item report directly, to place items between grid points.
class ProbedGrid : public vorn::MultiRowWrapContent {
 public:
  using vorn::MultiRowWrapContent::UpdateItem;
};

TEST_F(MultiRowList, HalfwayPositionsRoundToEven) {
  kiln::GameObject& go = engine.CreateGameObject("grid");
  auto& grid = go.AddComponent<ProbedGrid>();
  kiln::GameObject& cell = Child(go, "cell");
  int real = -1;
  grid.onInitializeItem = [&](kiln::GameObject*, int, int r) { real = r; };
  const struct {
    kiln::Vector3 at;
    int real;
  } cases[] = {{{250, -250, 0}, 2 + 2 * 3}, {{350, -350, 0}, 4 + 4 * 3}, {{-150, 149, 0}, 2 + 1 * 3}};
  for (const auto& c : cases) {
    cell.transform().set_localPosition(c.at);
    grid.UpdateItem(&cell.transform(), 0);
    EXPECT_EQ(real, c.real) << c.at.x << "," << c.at.y;
  }
}

class ClampedScrollView : public QuarlFixture {};

TEST_F(ClampedScrollView, ContentStaysWithinItsBoundsAtZDepth) {
  MakeRoot();
  kiln::GameObject& go = Child(quarl::UIRoot::list().front()->gameObject(), "view");
  auto& panel = go.AddComponent<quarl::UIPanel>();
  auto& view = go.AddComponent<vorn::MyScrollView>();
  view.minXY_ = {-100, 0};
  view.maxXY_ = {0, 500};
  Frame();
  // Each move starts where the last one ended. From (-50, 100), moving by (-500, 1000) would reach
  // (-550, 1100) and is held at (-100, 500). The z of 7 is dropped, and the clip offset is the
  // negated position, so that the clip window stays still as the content moves.
  const struct {
    kiln::Vector3 move;
    kiln::Vector3 at;
  } steps[] = {
      {{-50, 100, 7}, {-50, 100, 0}},
      {{-500, 1000, 0}, {-100, 500, 0}},
      {{1000, -1000, 0}, {0, 0, 0}},
  };
  for (const auto& s : steps) {
    vorn::UIScrollViewExt::MoveRelativeXYZ(view, s.move.x, s.move.y, s.move.z);
    EXPECT_EQ(go.transform().localPosition(), s.at);
    EXPECT_EQ(panel.clipOffset(), kiln::Vector2(-s.at.x, -s.at.y));
  }
  // Bounds the wrong way round: below the minimum gives the minimum.
  view.minXY_ = {10, 10};
  view.maxXY_ = {-10, -10};
  // From (0, 0) this asks for (-50, 50). The x is below the minimum 10 and becomes 10; the y is
  // above the maximum -10 and becomes -10.
  view.MoveRelative({-50, 50, 0});
  EXPECT_EQ(go.transform().localPosition(), kiln::Vector3(10, -10, 0));
}

}  // namespace
}  // namespace vorn_test
