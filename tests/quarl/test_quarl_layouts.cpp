/*
 * Lays out small object trees with the grid, table and wrap-content components and compares the
 * resulting local positions with exact numbers. Grid and table are driven by a direct Reposition,
 * or by a flag that the next frame picks up. Wrap content reacts to the movement of a scroll
 * view's panel and reports rebound items through a callback, whose calls gather in one shared list
 * that a check empties as it reads. The last case copies a template and a live object under a
 * parent and looks at what the copies inherit.
 */
#include "quarl/ui_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quarl/ui_button.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_table.h"
#include "quarl/ui_wrap_content.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

class QuarlLayouts : public QuarlFixture {
 protected:
  // Follows the order of the children in the hierarchy, not a sorted order, so the first grid
  // check reads the cells in creation order: e, b, d, a, c.
  std::vector<kiln::Vector3> Positions(const kiln::GameObject& go) {
    std::vector<kiln::Vector3> out;
    for (const kiln::Transform* t : go.transform().children()) out.push_back(t->localPosition());
    return out;
  }
};

using Positions_ = std::vector<kiln::Vector3>;

TEST_F(QuarlLayouts, AGridPutsItsChildrenInCells) {
  kiln::GameObject& go = engine.CreateGameObject("grid");
  for (const char* name : {"e", "b", "d", "a", "c"}) Child(go, name);
  auto& grid = go.AddComponent<quarl::UIGrid>();
  grid.cellWidth = 100;
  grid.cellHeight = 50;
  grid.maxPerLine = 2;
  int repositions = 0;
  grid.onReposition = [&] { ++repositions; };
  // Two cells fit on a line, so the third child starts a new one at x 0. Y points up, which makes
  // each further row 50 lower: 0, -50, -100.
  grid.Reposition();
  EXPECT_EQ(Positions(go), (Positions_{{0, 0, 0}, {100, 0, 0}, {0, -50, 0}, {100, -50, 0}, {0, -100, 0}}));

  grid.arrangement = quarl::UIGrid::Arrangement::Vertical;
  grid.sorting = quarl::UIGrid::Sorting::Alphabetic;
  grid.pivot = quarl::Pivot::Center;  // three columns of two, around the origin
  grid.Reposition();
  const auto list = grid.GetChildList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list.front()->gameObject().name(), "a");
  EXPECT_EQ(grid.GetIndex(list[2]), 2);
  // Unshifted, the three columns stand at x 0, 100 and 200 and the two rows at y 0 and -50. The
  // middle of that is (100, -25), and subtracting it puts the first cell at (-100, 25).
  EXPECT_EQ(list[0]->localPosition(), kiln::Vector3(-100, 25, 0));
  EXPECT_EQ(list[1]->localPosition(), kiln::Vector3(-100, -25, 0));
  EXPECT_EQ(list[2]->localPosition(), kiln::Vector3(0, 25, 0));

  grid.hideInactive = true;
  list[0]->gameObject().SetActive(false);
  // The flag defers the layout to the next frame and is cleared once that has run. With "a"
  // inactive and hidden, the list shrinks to b, c, d, e and index 0 becomes "b".
  grid.repositionNow = true;
  Frame();
  EXPECT_EQ(grid.GetChildList().size(), 4u);
  EXPECT_EQ(grid.GetChild(0)->gameObject().name(), "b");
  EXPECT_EQ(grid.GetChild(9), nullptr);
  EXPECT_FALSE(grid.repositionNow);
  // Two direct calls and the one made by the frame.
  EXPECT_EQ(repositions, 3);
}

TEST_F(QuarlLayouts, ATableSizesItsColumnsAndRowsByItsChildren) {
  kiln::GameObject& go = engine.CreateGameObject("table");
  const std::pair<int, int> sizes[] = {{100, 20}, {50, 40}, {80, 10}, {30, 30}};
  for (size_t i = 0; i < 4; ++i) {
    auto& w = Child(go, "cell" + std::to_string(i)).AddComponent<quarl::UIWidget>();
    // With a centre pivot the local position is the middle of the widget, so the expected values
    // below add half of its size to the corner of its cell.
    w.set_pivot(quarl::Pivot::Center);
    w.SetDimensions(sizes[i].first, sizes[i].second);
  }
  auto& table = go.AddComponent<quarl::UITable>();
  table.columns = 2;
  table.padding = {5, 5};
  // Padding counts on both sides of a cell: the second column starts at 100 + 2 * 5 = 110 and the
  // second row at -(40 + 2 * 5) = -50. A child smaller than its cell stays at the top left, as
  // cell0 does, 20 high in a row of 40.
  table.Reposition();
  // Columns 100 and 50 wide, rows 40 and 30 high, each cell 5 inside its padding.
  EXPECT_EQ(Positions(go), (Positions_{{5 + 50, -5 - 10, 0}, {110 + 5 + 25, -5 - 20, 0}, {5 + 40, -50 - 5 - 5, 0},
                                       {110 + 5 + 15, -50 - 5 - 15, 0}}));
}

// Five items, 90 high and placed every 100, under a vertical scroll view with a 300 high window.
// The constructor ends with a frame, so the first five callbacks are already in the list when a
// test begins.
class QuarlWrap : public QuarlLayouts {
 protected:
  QuarlWrap() {
    MakeRoot();
    view_go = &Child(quarl::UIRoot::list().front()->gameObject(), "view");
    panel = &view_go->AddComponent<quarl::UIPanel>();
    panel->clipping = quarl::UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, -150, 400, 300};  // over the middle of the five items
    view = &view_go->AddComponent<quarl::UIScrollView>();
    view->movement = quarl::UIScrollView::Movement::Vertical;
    kiln::GameObject& content = Child(*view_go, "content");
    for (int i = 0; i < 5; ++i) {
      auto& w = Child(content, "item" + std::to_string(i)).AddComponent<quarl::UIWidget>();
      w.SetDimensions(380, 90);
    }
    wrap = &content.AddComponent<quarl::UIWrapContent>();
    // Recorded as name:wrap index:row. The wrap index stays with the item while the row goes on
    // counting, so item0 in its second lap reads "item0:0:5".
    wrap->onInitializeItem = [this](kiln::GameObject* item, int wrap_index, int row) {
      shown.push_back(item->name() + ":" + std::to_string(wrap_index) + ":" + std::to_string(row));
    };
    Frame();
  }
  // Empties the list as it returns it, so each check sees just the calls made since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(shown, {}); }

  kiln::GameObject* view_go = nullptr;
  quarl::UIPanel* panel = nullptr;
  quarl::UIScrollView* view = nullptr;
  quarl::UIWrapContent* wrap = nullptr;
  std::vector<std::string> shown;
};

TEST_F(QuarlWrap, ItemsThatLeaveTheTopComeBackAtTheBottom) {
  EXPECT_EQ(Take(), (std::vector<std::string>{"item0:0:0", "item1:1:1", "item2:2:2", "item3:3:3", "item4:4:4"}));
  // The window's middle goes from -150 to -310. That leaves item0 310 above it, and it moves five
  // rows down to -500, while item1 is 210 away and stays.
  view->MoveRelative({0, 160, 0});  // the content goes up
  EXPECT_EQ(Take(), (std::vector<std::string>{"item0:0:5"}));
  EXPECT_EQ(view_go->transform().Find("content/item0")->localPosition().y, -500);
  view->MoveRelative({0, 1000, 0});  // a fast fling wraps whole laps at once
  const auto shown_now = Take();
  // An item is reported once for the whole jump, not once for each lap it skips. The window's
  // middle is now at -1310, so the new rows lie around 13.
  EXPECT_EQ(shown_now.size(), 5u);
  for (const std::string& s : shown_now) EXPECT_GE(std::stoi(s.substr(s.rfind(':') + 1)), 10) << s;
  EXPECT_FALSE(view->restrictWithinPanel) << "no bounds: it moves freely";
}

TEST_F(QuarlWrap, BoundsStopTheWrappingAndKeepTheViewInItsPanel) {
  // Drops the five calls of the first layout, which would otherwise show up in the next check.
  Take();
  wrap->minIndex = 0;
  wrap->maxIndex = 5;
  view->MoveRelative({0, 160, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"item0:0:5"}));
  // The content is now 270 up and the window's middle at -420. Item1, 320 above it, would be next
  // to wrap, but its new row would be 6 and maxIndex is 5, so it stays and no callback comes.
  view->MoveRelative({0, 110, 0});
  EXPECT_TRUE(Take().empty()) << "row 6 is past the last";
  EXPECT_TRUE(view->restrictWithinPanel);
}

// The panel keeps calling its clip-move handler after the list is gone.
TEST_F(QuarlWrap, ADestroyedListIsNotCalled) {
  engine.DestroyImmediate(wrap);
  // The move sets off the handler, which is still on the panel and has to cope with its list being
  // gone.
  view->MoveRelative({0, 500, 0});
  EXPECT_TRUE(panel->onClipMove != nullptr);
  Frame();
}

TEST_F(QuarlLayouts, AddChildCopiesATemplateWithLinksIntoTheCopy) {
  const nlohmann::json node = {
      {"name", "row"},
      {"position", {5, 6, 7}},
      {"scale", {2, 2, 2}},
      {"components", {{{"type", "UIButton"}, {"properties", {{"tweenTarget", {{"$path", "bg"}}}}}}}},
      {"children", {{{"name", "bg"}, {"components", {{{"type", "UISprite"}, {"properties", {{"depth", 3}}}}}}}}}};
  kiln::GameObject& parent = engine.CreateGameObject("list");
  // Set before any copy is made, because the copies take their layer from the parent.
  parent.set_layer(5);
  kiln::GameObject& first = Instantiate(node, parent);
  kiln::GameObject& second = quarl::AddChild(parent, first);  // a copy of a live object
  for (kiln::GameObject* copy : {&first, &second}) {
    EXPECT_EQ(copy->name(), "row");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    EXPECT_EQ(copy->transform().localPosition(), kiln::Vector3::zero);
    EXPECT_EQ(copy->transform().localScale(), kiln::Vector3::one);
    auto* button = copy->GetComponent<quarl::UIButton>();
    ASSERT_NE(button, nullptr);
    // The path in the template is resolved inside each copy. For the second one this also proves
    // that a link within the live source was turned to the new child rather than left on the first
    // row's "bg".
    EXPECT_EQ(button->tweenTarget.get(), &copy->transform().Find("bg")->gameObject()) << "its own child";
  }
  // The deepest widget under the parent is a "bg" at 3, in both rows, so the next free depth is 4.
  EXPECT_EQ(quarl::CalculateNextDepth(parent), 4);
  kiln::GameObject& empty = quarl::AddChild(parent);
  EXPECT_EQ(empty.layer(), 5);
}

}  // namespace
}  // namespace vorn_test
