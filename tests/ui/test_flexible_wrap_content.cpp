/*
 * Drives a scrolling list that shows many rows with a few reused items. A typical test builds a
 * clipped panel, a scroll view and a content node with the list on it, sorts, then moves the view;
 * the panel's onClipMove handler lets the list carry items from one end to the other, and
 * onInitializeItem records each item handed a new row. Real indexes run downwards from -1 at the
 * top, so row r has real index -(r + 1). SortBasedOnScrollMovement must come before the moves,
 * because it lays the items out and hooks the list to the panel.
 */
#include "ui/flexible_wrap_content.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_scroll_view.h"

namespace vorn_test {
namespace {

// One onInitializeItem call: wrapIndex is the item's position among the list's children, realIndex
// the row it now stands for. The name is copied, so a report can outlive its item.
struct Report {
  std::string item;
  int wrapIndex;
  int realIndex;
};

// Moves the scroll view's content up by `speed` units a second of the
// engine's clock, every frame.
class Scroller : public kiln::Behaviour {
 public:
  kiln::Ref<quarl::UIScrollView> view;
  float speed = 0;

 protected:
  void Update() override {
    if (quarl::UIScrollView* v = view.get()) v->MoveRelative({0, speed * engine().time().deltaTime(), 0});
  }
};

// Builds the list under test and keeps the reports it makes. The engine owns the objects behind
// the pointers and each Build replaces them, so a test that builds more than once destroys the old
// root first and reads these members afresh.
class FlexibleList : public QuarlFixture {
 protected:
  // The view is centred on y 0. With a view height of 300 and rows of 100 the content starts at y
  // 100, so the first row spans 50 to 150 and its top meets the view's top.
  void Build(int items, int height = 100, float view_height = 800) {
    MakeRoot();
    kiln::GameObject& go = Child(quarl::UIRoot::list().front()->gameObject(), "view");
    panel = &go.AddComponent<quarl::UIPanel>();
    panel->clipping = quarl::UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 1000, view_height};
    view = &go.AddComponent<quarl::UIScrollView>();
    view->movement = quarl::UIScrollView::Movement::Vertical;
    view->dragEffect = quarl::UIScrollView::DragEffect::None;
    kiln::GameObject& content = Child(go, "content");
    // The first row at the top of the view.
    content.transform().set_localPosition({0, view_height * 0.5f - static_cast<float>(height) * 0.5f, 0});
    list = &content.AddComponent<vorn::FlexibleWrapContent>();
    list->itemSize = height;
    for (int i = 0; i < items; ++i) {
      auto& w = Child(content, "item" + std::to_string(i)).AddComponent<quarl::UIWidget>();
      w.SetDimensions(900, height);
    }
    list->onInitializeItem = [this](kiln::GameObject* item, int wrap, int real) {
      reports.push_back({item->name(), wrap, real});
    };
    // The list is left unsorted: a test first sets its bounds or adds children, then sorts, and
    // chooses there whether the first layout is reported.
    Frame();
  }

  // The item showing real index `real`, or null.
  kiln::Transform* Showing(int real) {
    // children() and realIndexList() run in parallel: entry i of one belongs to entry i of the
    // other.
    for (size_t i = 0; i < list->children().size(); ++i)
      if (list->realIndexList()[i] == real) return list->children()[i].get();
    return nullptr;
  }

  quarl::UIPanel* panel = nullptr;
  quarl::UIScrollView* view = nullptr;
  vorn::FlexibleWrapContent* list = nullptr;
  std::vector<Report> reports;
};

TEST_F(FlexibleList, ResetReportsEveryItemWithItsRealIndex) {
  Build(5);
  list->SortBasedOnScrollMovement(true);
  ASSERT_EQ(reports.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(reports[i].wrapIndex, i);
    EXPECT_EQ(reports[i].realIndex, -(i + 1));
    EXPECT_FLOAT_EQ(list->children()[i]->localPosition().y, -100.0f * static_cast<float>(i));
  }
  // sortedIndex holds child positions from the highest real index to the lowest, so right after a
  // reset it is in child order.
  EXPECT_EQ(list->sortedIndex(), (std::vector<int>{0, 1, 2, 3, 4}));
  reports.clear();
  list->SortBasedOnScrollMovement(false);
  EXPECT_TRUE(reports.empty());
}

TEST_F(FlexibleList, TheTopItemGoesBelowTheLastWhenItLeavesTheView) {
  Build(5, 100, 300);
  list->SortBasedOnScrollMovement(false);
  int scrolled = 0;
  list->onScroll = [&] { ++scrolled; };
  // Item 0's lower edge starts at 50. After 60 units it is at 110, still under the view's top at
  // 150; after 120 it is at 170 and the item wraps.
  view->MoveRelative({0, 60, 0});
  EXPECT_TRUE(reports.empty()) << "the top item is still in reach";
  EXPECT_EQ(scrolled, 1);
  view->MoveRelative({0, 60, 0});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].item, "item0");
  EXPECT_EQ(reports[0].wrapIndex, 0);
  // The five items hold -1 to -5, so the next row down is -6, and its place is five rows below the
  // first: -500.
  EXPECT_EQ(reports[0].realIndex, -6);
  EXPECT_FLOAT_EQ(list->children()[0]->localPosition().y, -500);
  EXPECT_EQ(list->sortedIndex(), (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(view->restrictWithinPanel) << "items still wrap: the view moves freely";
}

TEST_F(FlexibleList, AListBelowAScaledNodeWrapsAsOneBelowPlainMoves) {
  // A depth scale changes nothing on screen but takes the general path.
  std::vector<std::vector<int>> runs;
  for (float depth : {1.0f, 3.0f}) {
    reports.clear();
    Build(5, 100, 300);
    kiln::Transform& content = list->transform();
    kiln::GameObject& node = Child(view->gameObject(), "node");
    node.transform().set_localScale({1, 1, depth});
    // Passing false keeps the local position, so the list lands where it was and the two runs stay
    // comparable.
    content.SetParent(&node.transform(), false);
    list->SortBasedOnScrollMovement(false);
    for (float step : {60.0f, 60.0f, 250.0f, -400.0f, 700.0f}) view->MoveRelative({0, step, 0});
    std::vector<int> reals;
    for (const auto& r : reports) reals.push_back(r.realIndex);
    runs.push_back(reals);
    engine.DestroyImmediate(&quarl::UIRoot::list().front()->gameObject());
  }
  // Two runs without a wrap would be equal and prove nothing.
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(FlexibleList, BoundsStopWrappingAndKeepTheViewInItsPanel) {
  Build(5, 100, 300);
  // Five items take -1 to -5, so -6 is the one row left to hand out. The 600 units scrolled below
  // would call for more, and having none to give, the list turns restrictWithinPanel on.
  list->minIndex = -6;
  list->maxIndex = -1;
  list->SortBasedOnScrollMovement(false);
  for (int i = 0; i < 10; ++i) view->MoveRelative({0, 60, 0});
  std::vector<int> reals;
  for (const auto& r : reports) reals.push_back(r.realIndex);
  EXPECT_EQ(reals, (std::vector<int>{-6}));
  EXPECT_TRUE(view->restrictWithinPanel);
}

TEST_F(FlexibleList, OneMoveThatWrapsEveryItemWrapsAgainAtOnce) {
  Build(5, 100, 300);
  list->SortBasedOnScrollMovement(false);
  // The items cover 500 units, so 1300 push all five out at once and one round cannot catch up.
  // Afterwards rows 13 to 15 fill the view, and row 13 is real index -14.
  view->MoveRelative({0, 1300, 0});
  std::vector<int> reals;
  for (const auto& r : reports) reals.push_back(r.realIndex);
  ASSERT_GE(reals.size(), 10u) << "a second round ran";
  for (size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(reals[i], -6 - static_cast<int>(i));
  EXPECT_NE(Showing(-14), nullptr);
}

TEST_F(FlexibleList, ItemsWithoutWidgetsHaveNoHeightAndNeverWrap) {
  Build(0, 100, 300);
  for (int i = 0; i < 4; ++i) Child(list->gameObject(), "bare" + std::to_string(i));
  list->SortBasedOnScrollMovement(true);
  reports.clear();
  // An item without a widget has no extent that could leave the view, so even these distances must
  // not start a wrap.
  view->MoveRelative({0, 100000, 0});
  view->MoveRelative({0, -200000, 0});
  EXPECT_TRUE(reports.empty());
}

TEST_F(FlexibleList, AFlingFarPastTinyItemsWrapsABoundedNumberOfRounds) {
  Build(5, 0, 300);  // the toolkit keeps widgets at least kMinSize high
  list->SortBasedOnScrollMovement(false);
  view->MoveRelative({0, 1e7f, 0});
  // The cap stops the list long before it has caught up with the jump. Each round still moves all
  // five items, so there are five reports a round and the indexes run on without a gap.
  ASSERT_EQ(reports.size(), static_cast<size_t>(vorn::FlexibleWrapContent::kMaxWrapRounds) * 5);
  for (size_t i = 0; i < reports.size(); ++i) ASSERT_EQ(reports[i].realIndex, -6 - static_cast<int>(i));
  EXPECT_TRUE(view->restrictWithinPanel);
}

TEST_F(FlexibleList, ADestroyedListLeavesThePanelWithoutItsHandler) {
  Build(5, 100, 300);
  list->SortBasedOnScrollMovement(false);
  ASSERT_TRUE(panel->onClipMove);
  // Destroy takes effect with the next frame, hence Frame before the check. A handler left behind
  // would call into a list that no longer exists.
  engine.Destroy(list);
  Frame();
  EXPECT_FALSE(panel->onClipMove);
  view->MoveRelative({0, 500, 0});
  EXPECT_TRUE(reports.empty());
}

TEST_F(FlexibleList, APanelTakenByAnotherListKeepsItWhenTheFirstGoes) {
  Build(5, 100, 300);
  list->SortBasedOnScrollMovement(false);
  kiln::GameObject& content = Child(view->gameObject(), "content2");
  content.transform().set_localPosition(list->transform().localPosition());
  auto& second = content.AddComponent<vorn::FlexibleWrapContent>();
  for (int i = 0; i < 5; ++i) Child(content, "other" + std::to_string(i)).AddComponent<quarl::UIWidget>().SetDimensions(900, 100);
  int second_reports = 0;
  second.onInitializeItem = [&](kiln::GameObject*, int, int) { ++second_reports; };
  Frame();
  // Sorting hooks the second list to the panel in place of the first. The first may clear the
  // handler on its way out only if it is still its own, or the second would stop wrapping.
  second.SortBasedOnScrollMovement(false);
  engine.Destroy(list);
  Frame();
  ASSERT_TRUE(panel->onClipMove) << "the second list's handler stays";
  view->MoveRelative({0, 120, 0});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(second_reports, 1);
  engine.Destroy(&second);
  Frame();
  EXPECT_FALSE(panel->onClipMove);
  view->MoveRelative({0, 500, 0});
  EXPECT_EQ(second_reports, 1);
}

// Each wrap must hand out the next index past the current ends and leave
// the items ordered by real index, highest first, whichever way the items
// wrapped (one, all, several rounds, around items without widgets).
TEST_F(FlexibleList, TheItemOrderFollowsTheRealIndexesThroughEveryWrap) {
  struct Case {
    const char* name;
    std::vector<int> bare;  // child positions without a widget
    bool drop_a_widget;     // one item loses its widget halfway
    std::vector<float> steps;
  };
  // Positive steps move the content up and hand out lower indexes, negative ones bring back higher
  // ones. The list has no bounds here, so indexes may rise past -1.
  const std::vector<Case> cases = {
      {"single rows down and up", {}, false, {60, 60, 60, 60, 60, 60, -60, -60, -60, -60, -60, -60, -60, -60}},
      {"flings over several rounds", {}, false, {1300, -2600, 700, -90, 3100, -5000}},
      {"items without widgets among them", {1, 3}, false, {60, 60, 60, 1300, -60, -2600, 700}},
      {"a widget lost while scrolling", {}, true, {60, 60, 60, 260, -60, -900, 1300, -200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    Build(5, 100, 300);
    kiln::GameObject& content = list->gameObject();
    // Positions go in ascending order, so a later insert does not shift an earlier one: 1 then 3
    // gives item0, bare1, item1, bare3, item2.
    for (int position : c.bare) {
      kiln::GameObject& bare = Child(content, "bare" + std::to_string(position));
      bare.transform().SetSiblingIndex(position);
    }
    list->SortBasedOnScrollMovement(false);
    const size_t n = list->children().size();
    size_t wraps = 0;
    for (size_t s = 0; s < c.steps.size(); ++s) {
      if (c.drop_a_widget && s == c.steps.size() / 2) {
        // The item itself stays a child, so n still holds; it just has no height from here on.
        engine.DestroyImmediate(list->children()[2]->gameObject().GetComponent<quarl::UIWidget>());
      }
      // Taken before the move, since wraps rewrite the real indexes. With a lowest of -5 the
      // step's reports must read -6, -7 and so on, or else count up from the highest.
      const std::vector<int> before = list->realIndexList();
      const int lowest = *std::min_element(before.begin(), before.end());
      const int highest = *std::max_element(before.begin(), before.end());
      reports.clear();
      view->MoveRelative({0, c.steps[s], 0});
      wraps += reports.size();
      for (size_t r = 0; r < reports.size(); ++r) {
        const int real = reports[r].realIndex;
        const int offset = static_cast<int>(r) + 1;
        ASSERT_TRUE(real == lowest - offset || real == highest + offset) << "step " << s << " report " << r;
      }
      const std::vector<int>& sorted = list->sortedIndex();
      const std::vector<int>& reals = list->realIndexList();
      ASSERT_EQ(sorted.size(), n);
      // Each child position must still appear exactly once, so that no item is lost or listed
      // twice. The pairs further down then check that the real indexes strictly fall.
      std::vector<int> seen(sorted);
      std::sort(seen.begin(), seen.end());
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], static_cast<int>(i)) << "step " << s;
      for (size_t i = 1; i < n; ++i)
        ASSERT_GT(reals[static_cast<size_t>(sorted[i - 1])], reals[static_cast<size_t>(sorted[i])]) << "step " << s;
    }
    // Guards against steps that barely wrap and so check little.
    EXPECT_GT(wraps, 3u);
    engine.DestroyImmediate(&quarl::UIRoot::list().front()->gameObject());
  }
}

TEST_F(FlexibleList, SettingsCheckRaisesMaxIndexToMinIndex) {
  Build(1);
  list->minIndex = -3;
  list->maxIndex = -8;
  // A maximum below the minimum would leave an empty range, so it is raised: -8 becomes -3, while
  // 4 is left alone.
  list->Validate();
  EXPECT_EQ(list->maxIndex, -3);
  list->maxIndex = 4;
  list->Validate();
  EXPECT_EQ(list->maxIndex, 4);
}

TEST_F(FlexibleList, TenThousandRowsScrolledOnTheClockUseOnlyTheirItems) {
  constexpr int kRows = 10000, kItems = 10, kHeight = 100;
  Build(kItems, kHeight, 800);
  // Rows 0 to 9999 have the real indexes -1 to -10000. Ten items cover the view's eight rows with
  // two to spare.
  list->minIndex = -kRows;
  list->maxIndex = -1;
  list->SortBasedOnScrollMovement(true);
  reports.clear();
  auto& scroller = list->gameObject().AddComponent<Scroller>();
  scroller.view = view;
  scroller.speed = 60000;  // two list lengths a frame at 30 frames a second
  // Counted after the scroller was added, so the later comparison sees just what scrolling itself
  // makes.
  const size_t objects_before = engine.object_count();
  // 600 frames at 2000 units each are enough to pass the 1000000 units of rows, so the end of the
  // list is tested too.
  for (int frame = 0; frame < 600; ++frame) {
    Frame();
    // Every row that reaches into the view is shown by one of the items.
    const float top = -panel->clipOffset().y;  // how far the content went up
    // With top at 2000 these are rows 20 to 27, the eight that fit a view 800 high. The loop cuts
    // the range at the last row.
    const int first = static_cast<int>(top / kHeight), last = static_cast<int>((top + 800) / kHeight) - 1;
    for (int row = first; row <= std::min(last, kRows - 1); ++row) {
      kiln::Transform* item = Showing(-(row + 1));
      ASSERT_NE(item, nullptr) << "frame " << frame << " row " << row;
      ASSERT_FLOAT_EQ(item->localPosition().y, -static_cast<float>(row * kHeight));
    }
  }
  EXPECT_EQ(list->transform().children().size(), static_cast<size_t>(kItems));
  EXPECT_EQ(engine.object_count(), objects_before) << "scrolling makes no objects";
  // New rows were handed out one after another, each once.
  ASSERT_GT(reports.size(), 5000u);
  // -11 comes first, because the sort gave out -1 to -10 and its reports were cleared.
  for (size_t i = 0; i < reports.size(); ++i) ASSERT_EQ(reports[i].realIndex, -(kItems + 1) - static_cast<int>(i));
  EXPECT_EQ(reports.back().realIndex, -kRows) << "the list reached its end";
  EXPECT_TRUE(view->restrictWithinPanel);
}

}  // namespace
}  // namespace vorn_test

namespace vorn_test {
namespace {

// What scrolling did: every report by step, then where each item ended and what it shows.
struct Outcome {
  // An entry reads step, item and real index, such as "0: item0 -6", so two outcomes differ even
  // when the same wraps happen in another step.
  std::vector<std::string> reports;
  std::vector<float> positions;
  std::vector<int> reals;
  bool operator==(const Outcome&) const = default;
  // gtest calls this to show both outcomes when a comparison fails.
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    for (const auto& r : o.reports) *os << r << "; ";
    *os << "| y";
    for (float y : o.positions) *os << " " << y;
    *os << " | real";
    for (int r : o.reals) *os << " " << r;
  }
};

// The list keeps the measures of its items between frames; every change
// that moves where items wrap must reach the next frame. Each change made
// after a frame that wrapped nothing (measures taken) must end as when made
// before it (measures taken afresh), and differ from no change at all, so
// the case shows something.
TEST_F(FlexibleList, EveryChangeToTheItemsOrViewReachesTheNextWrap) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // Looks the widget up at call time, since run builds a new list for each outcome and an older
  // pointer would dangle.
  const auto widget_of = [this](size_t i) {
    return list->children()[i]->gameObject().GetComponent<quarl::UIWidget>();
  };
  const std::vector<Case> cases = {
      {"an item grows", [&] { widget_of(1)->SetDimensions(900, 260); }},
      {"every item shrinks",
       [&] {
         for (size_t i = 0; i < 5; ++i) widget_of(i)->set_height(40);
       }},
      {"a pivot moves (the item stays where it was)",
       [&] {
         kiln::Transform& item = list->children()[0]->transform();
         // Putting the position back means that only the widget's extent around the item has
         // changed, so the case tests the pivot and not a move.
         const kiln::Vector3 at = item.localPosition();
         widget_of(0)->set_pivot(quarl::Pivot::Bottom);
         item.set_localPosition(at);
       }},
      {"a height read from properties", [&] { widget_of(3)->ReadProperties({{"height", 330}}); }},
      {"a widget is destroyed", [&] { engine.DestroyImmediate(widget_of(2)); }},
      {"the widget of an item never shown is destroyed",
       [&] { engine.DestroyImmediate(widget_of(5)); }},
      {"an item is destroyed", [&] { engine.DestroyImmediate(&list->children()[4]->gameObject()); }},
      {"the view grows", [&] { panel->baseClipRegion.w = 700; }},
  };
  const std::vector<float> steps = {60, 60, 60, 260, -60, -400, 700, -1300};
  // when: 0 no change, 1 before the first frame, 2 after it.
  const auto run = [&](const Case& c, int when) {
    reports.clear();
    Build(5, 100, 300);
    // An item whose widget never woke: it is destroyed without callbacks.
    kiln::GameObject& sleeper = Child(list->gameObject(), "sleeper");
    // The item must be inactive before it gets its widget, or the widget would wake. It becomes
    // child 5, the one that widget_of(5) refers to.
    sleeper.SetActive(false);
    sleeper.AddComponent<quarl::UIWidget>().SetDimensions(900, 120);
    list->SortBasedOnScrollMovement(false);
    if (when == 1) c.change();
    view->MoveRelative({0, 1, 0});  // measures taken, nothing wraps
    if (when == 2) c.change();
    Outcome out;
    for (size_t s = 0; s < steps.size(); ++s) {
      reports.clear();
      view->MoveRelative({0, steps[s], 0});
      for (const Report& r : reports) out.reports.push_back(fmt::format("{}: {} {}", s, r.item, r.realIndex));
    }
    // A destroyed item has no position to read; the marker keeps the entries lined up with the
    // children.
    for (const auto& child : list->children()) out.positions.push_back(child ? child->localPosition().y : -1e9f);
    out.reals = list->realIndexList();
    engine.DestroyImmediate(&quarl::UIRoot::list().front()->gameObject());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome unchanged = run(c, 0);
    const Outcome fresh = run(c, 1);
    const Outcome late = run(c, 2);
    ASSERT_FALSE(fresh.reports.empty());
    EXPECT_NE(fresh, unchanged) << "the change moves where items wrap";
    EXPECT_EQ(late, fresh);
  }
}

}  // namespace
}  // namespace vorn_test
