/*
 * Checks the script bindings of the recycling lists and the rich text view by running Lua chunks
 * on real components. The fixture registers both APIs in one Lua state and builds a clipped,
 * vertically scrolling view; tests hang their content below it, publish components as Lua globals
 * and read results back from globals. Script errors are collected through the state's error
 * handler, so a test can also assert that a callback run from C++ raised none.
 */
#include "ui/wrap_recycling_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/richtext/link_marker.h"
#include "lbind/lbind.h"
#include "support/lua_script.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_scroll_view.h"
#include "ui/flexible_wrap_content.h"
#include "ui/multi_row_wrap_content.h"
#include "ui/quarl_demo.h"
#include "ui/quarl_html.h"
#include "ui/wrap_rich_text.h"

namespace vorn_test {
namespace {

class UiScriptApi : public QuarlFixture {
 protected:
  UiScriptApi() {
    // Notes the message and returns the requested value unchanged, so that listening does not
    // alter how an error is handled.
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterRecyclingLists(state);
    vorn::RegisterRichText(state);
    // The root has to exist first, as the next line takes the front of the root list as the parent
    // of the view.
    MakeRoot();
    kiln::GameObject& go = Child(quarl::UIRoot::list().front()->gameObject(), "view");
    go.AddComponent<quarl::UIPanel>().baseClipRegion = {0, 0, 400, 300};
    go.GetComponent<quarl::UIPanel>()->clipping = quarl::UIPanel::Clipping::SoftClip;
    go.AddComponent<quarl::UIScrollView>().movement = quarl::UIScrollView::Movement::Vertical;
    view = &go;
  }
  void Run(const std::string& code) {
    // A failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
    ASSERT_TRUE(state.DoString(code, "=test")) << (errors.empty() ? "" : errors.back());
  }
  // The error a chunk raised, or "" when it ran.
  std::string Fails(const std::string& code) { return ErrorRaisedBy(state, code).value_or(""); }

  lbind::State state;
  std::vector<std::string> errors;
  kiln::GameObject* view = nullptr;
};

TEST_F(UiScriptApi, ListSettingsThatWouldDivideByZeroRaiseErrors) {
  auto& flexible = Child(*view, "flexible").AddComponent<vorn::FlexibleWrapContent>();
  auto& grid = Child(*view, "grid").AddComponent<vorn::MultiRowWrapContent>();
  state.SetGlobal("flexible", &flexible);
  state.SetGlobal("grid", &grid);
  // The cases run in order on the same two components, so the values checked at the end are those
  // of the last accepted assignments.
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"flexible.itemSize = 0", "divide by zero"},
      {"grid.itemSize = 0", "divide by zero"},
      {"grid.rowNum = 0", "rowNum 0"},
      {"grid.rowNum = -4", "rowNum -4"},
      {"flexible.itemSize = 80", ""},
      {"grid.rowNum = 5", ""},
      {"flexible.itemSize = -40", ""},
  };
  for (const auto& c : cases) {
    const std::string error = Fails(c.code);
    // An empty expected text means the assignment must go through; otherwise it only has to occur
    // somewhere in the message.
    if (*c.error == '\0') EXPECT_EQ(error, "") << c.code;
    else EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
  }
  // A negative item size is legal and only zero is refused, whereas rowNum also refuses negative
  // values.
  EXPECT_EQ(flexible.itemSize, -40);
  EXPECT_EQ(grid.rowNum, 5);
  // The one assignment to this field was refused, so it still holds the value it had before.
  EXPECT_EQ(grid.itemSize, 100);
}

TEST_F(UiScriptApi, ScriptsHearWhichRowEachItemShows) {
  kiln::GameObject& content = Child(*view, "content");
  auto& list = content.AddComponent<vorn::FlexibleWrapContent>();
  for (int i = 0; i < 3; ++i) Child(content, "item" + std::to_string(i)).AddComponent<quarl::UIWidget>();
  Frame();
  state.SetGlobal("list", &list);
  // The handler is read back to show that the property returns the same Lua function. Sorting with
  // true reports the items already laid out: wrap counts 0, 1, 2 while real runs -1, -2, -3, so
  // real is -1 - wrap.
  Run(R"(
    seen = {}
    handler = function(item, wrap, real) seen[#seen + 1] = tostring(item ~= nil) .. ":" .. wrap .. ":" .. real end
    list.onInitializeItem = handler
    assert(list.onInitializeItem == handler)
    list.minIndex = -3
    list:SortBasedOnScrollMovement(true)
    result = table.concat(seen, ",")
  )");
  EXPECT_EQ(state.GetGlobal<std::string>("result").value_or(""), "true:0:-1,true:1:-2,true:2:-3");
  EXPECT_EQ(list.minIndex, -3);
  EXPECT_TRUE(errors.empty()) << errors.front();
  Run("list.onInitializeItem = nil");
  // Assigning nil must empty the C++ callback, not leave one that would call a nil value.
  EXPECT_FALSE(list.onInitializeItem);
}

// Moves the scroll view's content up by `speed` units a second of the
// engine's clock, every frame.
class Scroller : public kiln::Behaviour {
 public:
  // A Ref, so that a view destroyed before this component turns Update into a no-op.
  kiln::Ref<quarl::UIScrollView> view;
  float speed = 0;

 protected:
  void Update() override {
    if (quarl::UIScrollView* v = view.get()) v->MoveRelative({0, speed * engine().time().deltaTime(), 0});
  }
};

TEST_F(UiScriptApi, ALongListScrolledOnTheClockReportsNewRowsToLuaInOrder) {
  kiln::GameObject& content = Child(*view, "content");
  content.transform().set_localPosition({0, 100, 0});
  auto& list = content.AddComponent<vorn::FlexibleWrapContent>();
  for (int i = 0; i < 6; ++i) Child(content, "item" + std::to_string(i)).AddComponent<quarl::UIWidget>();
  Frame();
  state.SetGlobal("list", &list);
  // The range from -10000 to -1 leaves far more rows than 600 frames can use up. Sorting with
  // false reports nothing for the first six items, or the order check below would fail on its
  // first row.
  Run(R"(
    rows = {}
    list.minIndex = -10000
    list.maxIndex = -1
    list.onInitializeItem = function(item, wrap, real) rows[#rows + 1] = real end
    list:SortBasedOnScrollMovement(false)
  )");
  auto& scroller = content.AddComponent<Scroller>();
  scroller.view = view->GetComponent<quarl::UIScrollView>();
  scroller.speed = 3000;
  Frames(600);
  // Six items already show rows -1 to -6, so the first reported row must be -7 (i = 1 gives -6 -
  // 1) and each later one is one lower, with no gap or repeat. Starting from #rows > 0 keeps an
  // empty list from passing.
  Run(R"(
    ordered = #rows > 0
    for i, real in ipairs(rows) do ordered = ordered and real == -6 - i end
    count = #rows
  )");
  EXPECT_TRUE(state.GetGlobal<bool>("ordered").value_or(false));
  // Asks for nearly one new row per frame over the 600 frames, with a little slack.
  EXPECT_GE(state.GetGlobal<int>("count").value_or(0), 590);
  // Still six children: rows are shown by moving items round, not by making new ones.
  EXPECT_EQ(content.transform().children().size(), 6u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UiScriptApi, ScriptsDriveTheRichTextViewAndHearLinkClicks) {
  kiln::GameObject& host = Child(*view, "host");
  auto& html = host.AddComponent<vorn::QUARLHTML>();
  auto& demo = host.AddComponent<vorn::QUARLDemo>();
  state.SetGlobal("html", &html);
  state.SetGlobal("demo", &demo);
  Run(R"(
    QUARLHTML.MaxCacheNum = 4
    html.useCache = true
    html.autoScroll = QUARLHTML.AutoScrollType.AUTO_BOTTOM
    html.html = 'a <a href="mail:1">b</a>'
    assert(html.html == 'a <a href="mail:1">b</a>')
    lines = html:getLineNum()
    counts = QUARLHTML.GetCachedNums()
    clicked = nil
    demo.onLinkClick = function(link, piece) clicked = link .. "@" .. tostring(piece ~= nil) end
    assert(demo:getQuarlHtml() == html)
  )");
  EXPECT_EQ(state.GetGlobal<int>("lines").value_or(0), 1);
  // MaxCacheNum is set on the class table in Lua and must arrive in the state shared by all views,
  // unlike useCache and autoScroll, which are set on one view.
  EXPECT_EQ(vorn::QUARLHTML::shared().MaxCacheNum, 4);
  EXPECT_EQ(html.autoScroll, vorn::QUARLHTML::AutoScrollType::AUTO_BOTTOM);
  kiln::GameObject* piece = nullptr;
  // The link's text is a child object of its own, told from the plain text by its LinkMarker.
  for (kiln::Transform* child : host.transform().children())
    if (child->gameObject().GetComponent<ext::richtext::LinkMarker>()) piece = &child->gameObject();
  ASSERT_NE(piece, nullptr);
  // Calls the click handler directly, so no camera or touch is needed; the script must get the
  // link's target and a piece that is not nil.
  demo.onLinkClicked(*piece);
  EXPECT_EQ(state.GetGlobal<std::string>("clicked").value_or(""), "mail:1@true");
  // A number outside the enum is refused with the enum's name in the message, and a nil child is
  // refused before anything is returned to the cache.
  EXPECT_NE(Fails("html.autoScroll = 7").find("AutoScrollType"), std::string::npos);
  EXPECT_NE(Fails("QUARLHTML.ReturnChild(1, nil)").find("needs a child"), std::string::npos);
}

}  // namespace
}  // namespace vorn_test
