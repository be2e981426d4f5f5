/*
 * Exercises the rich text view from markup to drawn labels, along with the child pool shared by
 * its views and the demo component that handles links and a clock. Setting markup compiles and
 * draws it through a device that counts pieces, while old children are cleared by the end of the
 * frame, so many checks run a frame first. With useCache on, cleared children go to the shared
 * pool, which outlives any single view. Tests that count pooled children therefore set its
 * capacity themselves.
 */
#include "ui/quarl_html.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ext/richtext/child_pool.h"
#include "ext/richtext/compiler.h"
#include "ext/richtext/link_marker.h"
#include "ext/richtext/quarl_device.h"
#include "ext/richtext/rich_text_engine.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_button_color.h"
#include "quarl/ui_label.h"
#include "quarl/ui_scroll_view.h"
#include "ui/quarl_demo.h"

namespace vorn_test {
namespace {

using vorn::QUARLHTML;

// The toolkit's device, counting what it draws.
class CountingDevice : public ext::richtext::QuarlDevice {
 public:
  // Counts into the fixture's own integer, because the device itself is handed over to the engine
  // and the tests keep no pointer to it.
  explicit CountingDevice(int& draws) : draws_(draws) {}
  // Called once for each drawn piece. It passes the piece on to the real device, so labels still
  // appear for the tests to find.
  void Draw(const ext::richtext::Piece& piece, float lineHeight, kiln::Transform& target) override {
    ++draws_;
    QuarlDevice::Draw(piece, lineHeight, target);
  }

 private:
  int& draws_;
};

class RichTextView : public QuarlFixture {
 protected:
  RichTextView() {
    panel = &PanelUnderRoot();
    ext::richtext::RichTextEngine::Of(engine).RegisterDevice(std::make_unique<CountingDevice>(draws));
  }

  QUARLHTML& View(const std::string& name = "html") {
    return Child(*panel, name).AddComponent<QUARLHTML>();
  }
  // Puts breaks only between lines: Lines(2) is "line0<br/>line1", so n lines of markup give n
  // lines of text.
  static std::string Lines(int n) {
    std::string markup;
    for (int i = 0; i < n; ++i) markup += (i ? "<br/>" : "") + std::string("line") + std::to_string(i);
    return markup;
  }
  static size_t LabelsUnder(const QUARLHTML& view) {
    return view.gameObject().GetComponentsInChildren<quarl::UILabel>(true).size();
  }

  kiln::GameObject* panel = nullptr;
  int draws = 0;
};

TEST_F(RichTextView, TheSameMarkupDrawsOnceUnlessAskedToDrawAgain) {
  QUARLHTML& view = View();
  view.set_html("hello");
  view.set_html("hello");
  EXPECT_EQ(draws, 1);
  // Despite how it reads, setting this to true makes the view draw again when the markup is
  // unchanged.
  view.ignoreSameText = true;
  view.set_html("hello");
  EXPECT_EQ(draws, 2);
  Frame();
  EXPECT_EQ(LabelsUnder(view), 1u) << "the first drawing went at the end of the frame";
  EXPECT_EQ(draws, 2) << "nothing left to redraw";
  // Execute redraws the current markup without new text. The count is read only after a frame has
  // run.
  view.Execute();
  Frame();
  EXPECT_EQ(draws, 3);
}

TEST_F(RichTextView, EmptyMarkupOnAnEmptyViewHidesTheChildren) {
  QUARLHTML& view = View();
  // The view never drew this child itself, yet setting empty markup must clear it, even though the
  // view had no markup before.
  Child(view.gameObject(), "leftover");
  view.set_html("");
  Frame();
  EXPECT_TRUE(view.transform().children().empty());
  EXPECT_EQ(draws, 0);
}

// Twelve labels are drawn and then cleared each time. A capacity of 0 keeps none, 10 keeps ten and
// destroys two, and 20 has room for all twelve.
TEST_F(RichTextView, HiddenChildrenArePooledUpToTheCapacityAndTheRestDestroyed) {
  const struct {
    int capacity;
    size_t pooled;
  } cases[] = {{0, 0}, {10, 10}, {20, 12}};
  for (const auto& c : cases) {
    // The pool is shared by all views, so children left from the previous case would spoil this
    // one's count.
    QUARLHTML::ClearLists();
    QUARLHTML::shared().MaxCacheNum = c.capacity;
    QUARLHTML& view = View();
    view.useCache = true;
    view.set_html(Lines(12));
    ASSERT_EQ(LabelsUnder(view), 12u);
    view.set_html("");
    Frame();
    EXPECT_EQ(QUARLHTML::GetCachedNums(), (std::vector<int>{static_cast<int>(c.pooled), 0})) << c.capacity;
    EXPECT_EQ(LabelsUnder(view), 0u) << "pooled children wait under the pool's root";
    // A lower bound, since the shared figure may already be higher from earlier use.
    EXPECT_GE(QUARLHTML::shared().MaxLabelNum, 12);
    engine.Destroy(&view.gameObject());
    Frame();
  }
}

TEST_F(RichTextView, AChildPooledAlreadyIsNeitherPooledAgainNorDestroyed) {
  QUARLHTML::shared().MaxCacheNum = 10;
  QUARLHTML& view = View();
  view.useCache = true;
  kiln::GameObject& parked = Child(view.gameObject(), "parked");
  parked.AddComponent<quarl::UILabel>();
  // The zero scale is what sets this label apart from the drawn one. The view takes it as already
  // pooled and leaves it where it is, so it is not counted twice.
  parked.transform().set_localScale({0, 0, 0});
  view.set_html("x");
  view.set_html("");
  Frame();
  EXPECT_EQ(QUARLHTML::GetCachedNums()[0], 1) << "only the drawn label";
  ASSERT_EQ(view.transform().children().size(), 1u);
  EXPECT_EQ(view.transform().children()[0], &parked.transform());
}

TEST_F(RichTextView, PoolHandsOutLiveChildrenOnlyAfterTheirViewIsGone) {
  EXPECT_EQ(QUARLHTML::GetFreeChild(1), nullptr);
  QUARLHTML::shared().MaxCacheNum = 10;
  QUARLHTML& view = View();
  view.useCache = true;
  view.set_html("<img src=\"a\"/>b");
  view.set_html("");
  engine.Destroy(&view.gameObject());
  Frame();
  EXPECT_EQ(QUARLHTML::GetCachedNums(), (std::vector<int>{1, 1}));
  // Kind 1 is the label, counted at index 0 of GetCachedNums: taking it turns {1, 1} into {0, 1}.
  // It comes back with its scale at 1 although the view that drew it has been destroyed.
  kiln::GameObject* label = QUARLHTML::GetFreeChild(1);
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetComponent<quarl::UILabel>(), nullptr);
  EXPECT_FLOAT_EQ(label->transform().localScale().x, 1);
  EXPECT_EQ(QUARLHTML::GetCachedNums(), (std::vector<int>{0, 1}));
}

TEST_F(RichTextView, AZeroLineWidthIsTheScreensWidth) {
  QUARLHTML& view = View();
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word ";
  view.set_html(words);
  EXPECT_GT(view.getLineNum(), 1);
  EXPECT_LE(view.getMaxWidth(), engine.screen().width);
  // A line breaks when the next word no longer fits, so the widest line should end less than 100
  // short of the screen's edge. This also shows that the limit in use is the screen and not some
  // smaller default.
  EXPECT_GT(view.getMaxWidth(), engine.screen().width - 100);
  view.maxLineWidth = 300;
  // A changed maxLineWidth is applied by drawing again.
  view.Execute();
  Frame();
  EXPECT_LE(view.getMaxWidth(), 300);
}

TEST_F(RichTextView, TheLineLimitCutsWhatIsDrawn) {
  QUARLHTML& view = View();
  view.maxLineNums = 3;
  view.newLineGap = 10;
  view.set_html(Lines(8));
  EXPECT_EQ(view.getLineNum(), 8);
  // Lines are 20 high, with a gap of 10 only between them. Three drawn lines take 60 + 20 = 80,
  // while the compiler still measures all eight at 160 + 70 = 230.
  EXPECT_EQ(view.getDrewHeight(), 3 * 20 + 2 * 10);
  EXPECT_EQ(view.getCompilerHeight(), 8 * 20 + 7 * 10);
  EXPECT_EQ(LabelsUnder(view), 3u);
}

// A size that is refused rejects the whole markup, and the earlier drawing goes too instead of
// staying on screen.
TEST_F(RichTextView, RefusedMarkupDrawsNothingAndIsLogged) {
  QUARLHTML& view = View();
  view.set_html("before");
  view.set_html("<font size=\"9999999\">x</font>");
  Frame();
  EXPECT_EQ(LabelsUnder(view), 0u);
  EXPECT_EQ(view.getLineNum(), 0);
  EXPECT_TRUE(problems.Contains("size"));
}

TEST_F(RichTextView, AutoScrollPutsTheScrollViewBackAfterTheFrame) {
  auto& scroll = panel->AddComponent<quarl::UIScrollView>();
  scroll.movement = quarl::UIScrollView::Movement::Vertical;
  QUARLHTML& view = View();
  view.autoScroll = QUARLHTML::AutoScrollType::AUTO_TOP;
  view.set_html(Lines(40));
  Frame();
  // Read after a frame because the automatic scroll itself waits for the end of the frame.
  const kiln::Vector3 start = panel->transform().localPosition();
  scroll.MoveRelative({0, 200, 0});
  // One more line makes the markup differ; the same text would be skipped and no scroll would
  // follow.
  view.set_html(Lines(41));
  EXPECT_NE(panel->transform().localPosition(), start) << "not before the frame ends";
  Frame();
  EXPECT_EQ(panel->transform().localPosition(), start);
}

TEST_F(RichTextView, ALinkOverTwoLinesReportsOneClickAndLightsUpTogether) {
  kiln::GameObject& host = Child(*panel, "host");
  QUARLHTML& view = host.AddComponent<QUARLHTML>();
  auto& demo = host.AddComponent<vorn::QUARLDemo>();
  EXPECT_EQ(demo.getQuarlHtml(), &view);
  std::vector<std::string> clicks;
  demo.onLinkClick = [&](const std::string& link, kiln::GameObject* piece) {
    clicks.push_back(link);
    EXPECT_NE(piece, nullptr);
  };
  // Narrow enough to break the first link over several lines, which gives it more than one label.
  view.maxLineWidth = 120;
  view.set_html("pick <a href=\"item:42\">the shiny sword</a> or <a href=\"item:7\">that</a>");
  Frame();
  std::vector<kiln::GameObject*> pieces;
  for (kiln::Transform* child : host.transform().children()) {
    // Pieces of one link are found by their marker's text, the only thing that ties them together
    // here.
    const auto* marker = child->gameObject().GetComponent<ext::richtext::LinkMarker>();
    if (marker && marker->linkText == "item:42") pieces.push_back(&child->gameObject());
  }
  ASSERT_GE(pieces.size(), 2u) << "the link wraps";
  // Taps the last piece, so the click must carry the whole link's text from any part of it and be
  // reported just once.
  Tap(ScreenPoint(*pieces.back()->GetComponent<quarl::UILabel>()));
  EXPECT_EQ(clicks, (std::vector<std::string>{"item:42"}));

  // Calls the hover handler directly for the first piece. All pieces of that link must light up,
  // while the other link stays Normal.
  demo.onLinkMouseOvered(*pieces.front());
  for (kiln::GameObject* piece : pieces)
    EXPECT_EQ(piece->GetComponent<quarl::UIButtonColor>()->state(), quarl::UIButtonColor::State::Hover);
  for (kiln::Transform* child : host.transform().children()) {
    const auto* marker = child->gameObject().GetComponent<ext::richtext::LinkMarker>();
    if (marker && marker->linkText == "item:7") {
      EXPECT_EQ(child->gameObject().GetComponent<quarl::UIButtonColor>()->state(), quarl::UIButtonColor::State::Normal);
    }
  }
  demo.onLinkMouseOuted(*pieces.front());
  EXPECT_EQ(pieces.back()->GetComponent<quarl::UIButtonColor>()->state(), quarl::UIButtonColor::State::Normal);
  const auto& rich = ext::richtext::RichTextEngine::Of(engine);
  EXPECT_EQ(rich.linkHandlers.click, "onLinkClicked");
  EXPECT_FLOAT_EQ(rich.linkPressedFactor, 0.5f);
}

TEST_F(RichTextView, TheHostsClockShowsOnChildrenNamedTime) {
  kiln::GameObject& host = Child(*panel, "host");
  auto& demo = host.AddComponent<vorn::QUARLDemo>();
  auto& clock = Child(host, "time").AddComponent<quarl::UILabel>();
  auto& other = Child(host, "other").AddComponent<quarl::UILabel>();
  demo.updateTime = true;
  Frames(3);
  // Twelve characters with a colon at index 2 and a dot at index 8 fit a time such as
  // 12:34:56.789. The value itself changes with the clock and is not compared.
  ASSERT_EQ(clock.text().size(), 12u) << clock.text();
  EXPECT_EQ(clock.text()[2], ':');
  EXPECT_EQ(clock.text()[8], '.');
  EXPECT_TRUE(other.text().empty());
}

TEST_F(RichTextView, ADestroyedViewGivesItsCompilerBack) {
  QUARLHTML& view = View();
  ASSERT_NE(view.compiler(), nullptr);
  // Counted while the view still holds its compiler, so destroying the view must raise the number
  // by exactly one.
  const size_t pooled = ext::richtext::RichTextEngine::Of(engine).pooledCompilers();
  engine.Destroy(&view.gameObject());
  Frame();
  EXPECT_EQ(ext::richtext::RichTextEngine::Of(engine).pooledCompilers(), pooled + 1);
}

}  // namespace
}  // namespace vorn_test
