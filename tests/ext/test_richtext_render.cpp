/*
 * Compiles markup into lines and pieces, renders them as labels and sprites under a view, and
 * checks the geometry, link events and pooling. Compile must succeed before there is anything to
 * render, and the finished layout can then be rendered into more than one view. Link taps travel
 * from the label under the camera hit to a Host on the view. ChildPool and RichTextEngine are
 * reached through the fixture's engine, so pooled children and compilers are counted per engine.
 */
#include "ext/richtext/compiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ext/richtext/child_pool.h"
#include "ext/richtext/link_marker.h"
#include "ext/richtext/quarl_device.h"
#include "ext/richtext/rich_text_engine.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_font.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"

namespace {

using ext::richtext::ChildPool;
using ext::richtext::Compiler;
using ext::richtext::LinkMarker;
using ext::richtext::Piece;
using ext::richtext::RichTextEngine;

// Records each link event as "handler:link", for example "onLinkClicked:mail:9". The marker is
// read from the sender at once, so a sender has to carry a LinkMarker when the event arrives.
class Host : public kiln::Behaviour, public ext::richtext::LinkHost {
 public:
  std::vector<std::string> events;
  void OnLinkEvent(std::string_view handler, kiln::GameObject& sender) override {
    events.push_back(std::string(handler) + ":" + sender.GetComponent<LinkMarker>()->linkText);
  }
};

class RichTextRender : public vorn_test::QuarlFixture {
 protected:
  // The device and the handler names are set before a test body runs, because rendering and link
  // events depend on them. The tap test looks for two of these names in the recorded events.
  RichTextRender() {
    auto& rich = RichTextEngine::Of(engine);
    rich.RegisterDevice(std::make_unique<ext::richtext::QuarlDevice>());
    rich.linkHandlers = {"onLinkClicked", "onLinkMouseOvered", "onLinkMouseOuted", "onLinkPressed"};
  }

  // Adds up the advances of the default font, so expected widths follow the font in use and no
  // pixel numbers are fixed in the tests.
  float Width(std::u32string_view text, float size) {
    auto font = quarl::UIFonts::Of(engine).Default();
    EXPECT_TRUE(font) << font.error();
    float w = 0;
    for (char32_t c : text) w += (*font)->Advance(c, size);
    return w;
  }

  // Looks at direct children only and keeps their order, so an index in the result matches the
  // order in which the pieces were drawn. Children without a label, such as sprites, are left out.
  std::vector<quarl::UILabel*> Labels(kiln::GameObject& view) {
    std::vector<quarl::UILabel*> out;
    for (kiln::Transform* child : view.transform().children())
      if (auto* label = child->gameObject().GetComponent<quarl::UILabel>()) out.push_back(label);
    return out;
  }
};

TEST_F(RichTextRender, WrapsAtTheFontsOwnWidths) {
  Compiler compiler;
  // The cast below drops the fraction, so one is added to keep the limit at or above the real
  // width: 98.4 would become 99, not 98.
  const float two_words = Width(U"alpha beta", 20);
  ASSERT_TRUE(compiler.Compile("alpha beta gamma", static_cast<int>(two_words) + 1, 5));
  ASSERT_EQ(compiler.lineNum(), 2);
  const auto& pieces = compiler.layout().pieces;
  ASSERT_EQ(pieces.size(), 2u);
  // The space at the break stays in the piece's text but does not count towards the line's width,
  // which equals that of the two words alone.
  EXPECT_EQ(pieces[0].text, "alpha beta ");
  EXPECT_EQ(pieces[1].text, "gamma");
  EXPECT_NEAR(compiler.layout().lines[0].width, two_words, 0.01);
  EXPECT_NEAR(compiler.maxWidth(), two_words, 0.01);
  // Spacing lies between lines and not after the last one: 20 + 5 + 20 is 45, and the second line
  // starts at 25.
  EXPECT_FLOAT_EQ(compiler.compiledHeight(), 20 + 5 + 20);
  EXPECT_FLOAT_EQ(pieces[1].top, 25);

  // One pixel less and "beta" goes down too.
  ASSERT_TRUE(compiler.Compile("alpha beta gamma", static_cast<int>(two_words) - 1, 5));
  EXPECT_EQ(compiler.layout().pieces[0].text, "alpha ");
}

TEST_F(RichTextRender, LinesAreAsHighAsTheirLargestPieceAndLongWordsAreCut) {
  Compiler compiler;
  // A width of 0 sets no wrap limit, so the two lines come from the break tag alone.
  ASSERT_TRUE(compiler.Compile("a<font size=\"40\">B</font>c<br/><img src=\"coin\" height=\"60\"/>", 0, 0));
  ASSERT_EQ(compiler.lineNum(), 2);
  // The 40 of the middle letter wins over the default 20 of its neighbours; on the next line the
  // picture's 60 does the same.
  EXPECT_FLOAT_EQ(compiler.layout().lines[0].height, 40);
  EXPECT_FLOAT_EQ(compiler.layout().lines[1].height, 60);
  EXPECT_FLOAT_EQ(compiler.compiledHeight(), 100);

  // Fifty letters without a space, with room for five on a line, have to be cut inside the word
  // and give ten lines.
  ASSERT_TRUE(compiler.Compile(std::string(50, 'w'), static_cast<int>(Width(U"wwwww", 20)) + 1, 0));
  EXPECT_EQ(compiler.lineNum(), 10);
  // CJK text breaks between any two characters.
  ASSERT_TRUE(compiler.Compile("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", static_cast<int>(Width(U"\u4F60\u597D", 20)) + 1, 0));
  // Four characters with room for two on a line, and no space among them to break at.
  EXPECT_EQ(compiler.lineNum(), 2);
}

TEST_F(RichTextRender, SameStylePiecesMergeOnlyWhenAsked) {
  Compiler compiler;
  const std::string markup = "<font color=\"#FF0000\">a</font><font color=\"#FF0000\">b</font>";
  ASSERT_TRUE(compiler.Compile(markup, 0, 0));
  EXPECT_EQ(compiler.layout().pieces.size(), 2u);
  // Merging happens while compiling, so the flag needs a fresh Compile to take effect on the same
  // markup.
  compiler.mergeSameTextChunks = true;
  ASSERT_TRUE(compiler.Compile(markup, 0, 0));
  ASSERT_EQ(compiler.layout().pieces.size(), 1u);
  EXPECT_EQ(compiler.layout().pieces[0].text, "ab");
}

TEST_F(RichTextRender, BadMarkupCompilesToNothing) {
  Compiler compiler;
  // A good compile comes first, so the zeros below show that a failure clears the earlier layout
  // as well.
  ASSERT_TRUE(compiler.Compile("fine", 0, 0));
  auto failed = compiler.Compile("<font>", 0, 0);
  ASSERT_FALSE(failed);
  EXPECT_EQ(compiler.lineNum(), 0);
  EXPECT_FLOAT_EQ(compiler.compiledHeight(), 0);
}

TEST_F(RichTextRender, DrawsLabelsAndSpritesUpToTheLineLimit) {
  kiln::GameObject& view = Child(PanelUnderRoot(), "view");
  Compiler compiler;
  // The markup makes three lines, but the limit of two passed to Render keeps "three" from being
  // drawn.
  ASSERT_TRUE(compiler.Compile("one<br/>two <img src=\"coin\"/><br/>three", 0, 5));
  compiler.Render(0, view.transform(), 2);
  // Only drawn lines count: 20 + 5 + 20. The picture gives no height of its own and does not make
  // its line taller than 20.
  EXPECT_FLOAT_EQ(compiler.drewHeight(), 45);
  auto labels = Labels(view);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->text(), "one");
  EXPECT_EQ(labels[1]->text(), "two ");
  // Local y grows upwards while lines run down, so a line whose top is at 25 sits at -25.
  EXPECT_FLOAT_EQ(labels[1]->transform().localPosition().y, -25);
  ASSERT_NE(view.GetComponentInChildren<quarl::UISprite>(), nullptr);
  EXPECT_EQ(view.GetComponentInChildren<quarl::UISprite>()->spriteName(), "coin");
}

TEST_F(RichTextRender, ATapOnALinkCallsTheHostsClickHandler) {
  kiln::GameObject& view = Child(PanelUnderRoot(), "view");
  Host& host = view.AddComponent<Host>();
  Compiler compiler;
  // Wide enough for "see this" but not for "link" as well, which forces the link to split across
  // two lines.
  const int width = static_cast<int>(Width(U"see ", 20) + Width(U"this", 20)) + 1;
  ASSERT_TRUE(compiler.Compile("see <a href=\"mail:9\">this link</a>", width, 0));
  compiler.Render(0, view.transform(), 100);
  Frame();
  std::vector<kiln::GameObject*> pieces;
  for (kiln::Transform* child : view.transform().children())
    if (child->gameObject().GetComponent<LinkMarker>()) pieces.push_back(&child->gameObject());
  ASSERT_EQ(pieces.size(), 2u) << "the link wraps over two lines";
  // Taps the second half of the link, since each part needs its own marker and must report the
  // same target.
  const kiln::Vector2 at = ScreenPoint(*pieces[1]->GetComponent<quarl::UILabel>());
  ASSERT_EQ(quarl::UICamera::Hit(at), pieces[1]) << at.x << "," << at.y << " hit " << (quarl::UICamera::Hit(at) ? quarl::UICamera::Hit(at)->name() : "none");
  Tap(at);
  ASSERT_FALSE(host.events.empty());
  // One tap raises several events, so the two that matter are searched for without relying on
  // their order or number.
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "onLinkClicked:mail:9"), host.events.end());
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "onLinkPressed:mail:9"), host.events.end());
}

TEST_F(RichTextRender, PooledChildrenOutliveTheirViewAndAreReused) {
  kiln::GameObject& view = Child(PanelUnderRoot(), "view");
  Compiler compiler;
  ASSERT_TRUE(compiler.Compile("<a href=\"x\">a</a><br/>b", 0, 0));
  compiler.Render(0, view.transform(), 10);
  auto labels = Labels(view);
  ASSERT_EQ(labels.size(), 2u);
  ChildPool& pool = ChildPool::Of(engine);
  // Returning the labels must also take them out of the view, or they would be destroyed along
  // with it further down.
  for (auto* label : labels) pool.Return(ext::richtext::kLabelChild, label->gameObject());
  EXPECT_EQ(pool.Count(ext::richtext::kLabelChild), 2u);
  EXPECT_EQ(pool.Count(ext::richtext::kSpriteChild), 0u);
  // The marker is removed on return, so a label that once showed a link can be reused for plain
  // text. A scale of 0 keeps it from showing while it waits.
  EXPECT_EQ(labels[0]->GetComponent<LinkMarker>(), nullptr);
  EXPECT_FLOAT_EQ(labels[0]->transform().localScale().x, 0);
  engine.Destroy(&view);
  Frame();
  ASSERT_EQ(pool.Count(ext::richtext::kLabelChild), 2u) << "destroying the view leaves the pool whole";

  kiln::GameObject& next = Child(PanelUnderRoot(), "next");
  // Renders the layout compiled earlier into another view without compiling again. Its two labels
  // come from the pool, whose count falls from 2 to 0, and their scale goes back to 1.
  compiler.Render(0, next.transform(), 10);
  EXPECT_EQ(pool.Count(ext::richtext::kLabelChild), 0u);
  auto reused = Labels(next);
  ASSERT_EQ(reused.size(), 2u);
  EXPECT_FLOAT_EQ(reused[0]->transform().localScale().x, 1);
  // An empty pool answers with null, so the caller has to create a child itself.
  EXPECT_EQ(pool.TakeFree(ext::richtext::kLabelChild), nullptr);
}

TEST_F(RichTextRender, CompilersArePooled) {
  auto& rich = RichTextEngine::Of(engine);
  auto compiler = rich.TakeCompiler();
  // Changed from its default so that a reset is visible when the compiler is taken again.
  compiler->mergeSameTextChunks = true;
  // Ownership moves into the pool here, and the local pointer must not be used afterwards.
  rich.ReturnCompiler(std::move(compiler));
  EXPECT_EQ(rich.pooledCompilers(), 1u);
  auto again = rich.TakeCompiler();
  EXPECT_FALSE(again->mergeSameTextChunks) << "a returned compiler starts afresh";
  EXPECT_EQ(rich.pooledCompilers(), 0u);
}

}  // namespace
