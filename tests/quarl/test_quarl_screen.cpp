// A whole screen from a template, driven through the engine's input.
#include "quarl/ui_panel.h"

#include <gtest/gtest.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "quarl/event_delegate.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_button.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_input.h"
#include "quarl/ui_label.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_sprite.h"
#include "quarl_fixture.h"
#include "quarl_screen_template.h"

namespace vorn_test {
namespace {

// What a screen component of the client does with its template's clicks.
class ScreenRecorder : public kiln::Behaviour, public quarl::UIMethodTarget {
 public:
  std::vector<std::pair<std::string, std::string>> calls;
  // A call without a sender is kept too, with an empty name, so the list has one entry for each
  // call in the order they came.
  void OnUIMethod(std::string_view method, kiln::GameObject* sender) override {
    calls.emplace_back(std::string(method), sender ? sender->name() : "");
  }
};

// Writes the name of the clicked object into a list owned by the fixture. It holds a reference, so
// the test reads the names from its own member while the engine keeps the hooks.
class RecordingHooks : public quarl::UIHooks {
 public:
  explicit RecordingHooks(std::vector<std::string>& clicks) : clicks_(clicks) {}
  void BeforeClick(kiln::GameObject& clicked) override { clicks_.push_back(clicked.name()); }

 private:
  std::vector<std::string>& clicks_;
};

std::string Names(const quarl::UIDrawCall& dc) {
  std::string out;
  // Keeps the order in which the draw call holds its widgets. An entry whose widget is gone shows
  // as "?" instead of being skipped.
  for (const auto& w : dc.widgets) out += (out.empty() ? "" : ",") + (w ? w->gameObject().name() : "?");
  return out;
}

// The string's width by the font file itself: advances in font units at
// the em size.
float WidthFromFontFile(const std::u32string& text, float size) {
  std::ifstream in(QUARL_DEFAULT_FONT, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration. The bytes must live as long as the font info, which points into them.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo font;
  EXPECT_TRUE(stbtt_InitFont(&font, bytes.data(), 0));
  // Maps the em square to the size, as opposed to the font's ascent-to-descent height, which would
  // give another scale for the same number.
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, size);
  float width = 0;
  for (char32_t c : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, static_cast<int>(c), &advance, &bearing);
    // Adds up unrounded advances with no kerning. One char32_t is one code point, so "ö" and "世"
    // each count as a single character.
    width += static_cast<float>(advance) * scale;
  }
  return width;
}

class QuarlScreen : public QuarlFixture {
 protected:
  // The atlases come before the screen because its template links to them by instance id. The
  // recorder is added to the finished screen, and the closing frame gives the panels their first
  // draw calls and applies the anchors.
  QuarlScreen() {
    quarl::SetHooks(engine, std::make_unique<RecordingHooks>(before_clicks));
    root = &MakeRoot();
    atlas_a = &MakeAtlas("A", {"frame", "button", "field", "item"});
    atlas_b = &MakeAtlas("B", {"star"});
    screen = &Instantiate(ScreenTemplate(atlas_a->GetInstanceID(), atlas_b->GetInstanceID()), root->gameObject());
    recorder = &screen->AddComponent<ScreenRecorder>();
    Frame();
  }

  // The sprites share one 16 by 16 rectangle, since the tests look at names and materials and not
  // at pixels. A material for each atlas is what forces widgets of A and B into separate draw
  // calls.
  quarl::UIAtlas& MakeAtlas(const std::string& name, std::vector<std::string> sprites) {
    kiln::GameObject& go = engine.CreateGameObject("atlas " + name);
    auto& atlas = go.AddComponent<quarl::UIAtlas>();
    auto& texture = engine.CreateObject<kiln::Texture2D>("atlas texture " + name, 64, 64);
    auto& material = engine.CreateObject<kiln::Material>("atlas material " + name,
                                                         kiln::Shader::Find(engine, "Unlit/Transparent Colored"));
    material.set_mainTexture(&texture);
    atlas.spriteMaterial = &material;
    for (auto& s : sprites) atlas.spriteList.push_back({s, 0, 0, 16, 16});
    return atlas;
  }

  // Paths start below the screen object, as in "btn_yes/label". The panel on the screen itself has
  // no such path and is read through ScreenPanel. A failed lookup is reported with the path it was
  // given.
  template <class T>
  T& Get(const std::string& path) {
    kiln::Transform* t = screen->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    T* c = t ? t->gameObject().GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  quarl::UIPanel& ScreenPanel() { return *screen->GetComponent<quarl::UIPanel>(); }

  std::vector<std::string> before_clicks;
  quarl::UIRoot* root = nullptr;
  quarl::UIAtlas* atlas_a = nullptr;
  quarl::UIAtlas* atlas_b = nullptr;
  kiln::GameObject* screen = nullptr;
  ScreenRecorder* recorder = nullptr;
};

// Draw calls follow depth, and only neighbours with one material share one:
// a wrong order draws a button over its own label.
TEST_F(QuarlScreen, WidgetsSortIntoDrawCallsByDepth) {
  // A reference to the panel's own list, so the checks after the second frame read the rebuilt
  // draw calls without asking for them again.
  const auto& calls = ScreenPanel().drawCalls();
  ASSERT_EQ(calls.size(), 5u);
  struct Expected {
    const char* widgets;
    int depth_start, depth_end, first, count;
  };
  // Sprites here take two triangles, and so does each letter. The first triangle is the sum of the
  // counts before it: 6, then 6 + 2 = 8, then 8 + 10 = 18, then 18 + 2 = 20.
  const Expected expected[] = {{"bg,btn_yes,btn_no", 0, 1, 0, 6},
                               {"icon", 2, 2, 6, 2},
                               {"label,label", 3, 3, 8, 2 * (3 + 2)},  // "Yes" and "No"
                               {"name_input", 4, 4, 18, 2},
                               {"label", 5, 5, 20, 2 * 4}};  // "Name"
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Names(calls[i]), expected[i].widgets);
    EXPECT_EQ(calls[i].depthStart, expected[i].depth_start);
    EXPECT_EQ(calls[i].depthEnd, expected[i].depth_end);
    EXPECT_EQ(calls[i].firstTriangle, expected[i].first);
    EXPECT_EQ(calls[i].triangleCount, expected[i].count);
  }
  EXPECT_EQ(calls[0].baseMaterial.get(), atlas_a->spriteMaterial.get());
  EXPECT_EQ(calls[1].mainTexture.get(), atlas_b->texture());
  // The screen panel draws before the list above it.
  EXPECT_EQ(calls[0].renderQueue, quarl::UIPanel::kStartingRenderQueue);
  EXPECT_EQ(calls[4].renderQueue, quarl::UIPanel::kStartingRenderQueue + 4);
  // Each draw call uses up one place in the queue. The screen's five take the start to start + 4,
  // so the list's first one follows at start + 5.
  EXPECT_EQ(Get<quarl::UIPanel>("list").drawCalls().front().renderQueue, quarl::UIPanel::kStartingRenderQueue + 5);

  // The field's background moves under the icon: both font draws meet.
  Get<quarl::UISprite>("name_input").set_depth(2);
  Frame();
  // At depth 2 the field ties with the icon and is sorted ahead of it, next to the buttons that
  // share its material. Nothing is left between the labels at 3 and the one at 5, so five draw
  // calls become three.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(Names(calls[0]), "bg,btn_yes,btn_no,name_input");
  EXPECT_EQ(Names(calls[1]), "icon");
  EXPECT_EQ(Names(calls[2]), "label,label,label");
  EXPECT_EQ(calls[2].depthStart, 3);
  EXPECT_EQ(calls[2].depthEnd, 5);
}

TEST_F(QuarlScreen, TheListClipsItsItems) {
  quarl::UIPanel& list = Get<quarl::UIPanel>("list");
  ASSERT_EQ(list.drawCalls().size(), 1u);
  // A 300 high window on items 100 high every 110: the third item is cut, the rest hidden.
  EXPECT_EQ(Names(list.drawCalls()[0]), "item0,item1,item2");
  EXPECT_TRUE(list.drawCalls()[0].clipped);
  // Being partly inside the window is enough to count as visible. Item3 lies wholly below it.
  EXPECT_TRUE(Get<quarl::UISprite>("list/item2").isVisible());
  EXPECT_FALSE(Get<quarl::UISprite>("list/item3").isVisible());
  EXPECT_FALSE(list.IsVisible(Get<quarl::UISprite>("list/item5")));

  // Three steps of 110, so items 3 to 5 take exactly the places that items 0 to 2 had.
  list.set_clipOffset({0, -330});
  Frame();
  EXPECT_EQ(Names(list.drawCalls()[0]), "item3,item4,item5");
  const auto corners = list.worldCorners();
  // Corner 0 is at the bottom: the offset of -330 less half of the window's 300. Moving the window
  // must leave its size alone, which the next line checks.
  EXPECT_NEAR(root->transform().InverseTransformPoint(corners[0]).y, -330 - 150, 0.01f);
  EXPECT_NEAR(list.GetViewSize().y, 300, 0.01f);
}

// Screens laid out for the old size after a turn of the phone are cut off.
TEST_F(QuarlScreen, AnchorsFollowTheScreenWhenItTurns) {
  std::vector<std::pair<int, int>> resizes;
  quarl::UICamera::SetScreenResizeHook([&](int dw, int dh) { resizes.emplace_back(dw, dh); });
  quarl::UIWidget& header = Get<quarl::UIWidget>("header");
  // The panel reaches 5 past the screen on each side, hence the 10 more. The header keeps 10
  // inside the panel left and right: 1090 - 20 = 1070.
  EXPECT_EQ(ScreenPanel().GetViewSize().x, 1080 + 10);
  EXPECT_EQ(ScreenPanel().GetViewSize().y, 1920 + 10);
  EXPECT_EQ(header.width(), 1070);
  EXPECT_EQ(header.height(), 100);

  engine.screen().width = 1920;
  engine.screen().height = 1080;
  Frame();
  // Both dimensions changed within one frame, so there is one call with the differences 1920 -
  // 1080 and 1080 - 1920.
  EXPECT_EQ(resizes, (std::vector<std::pair<int, int>>{{840, -840}}));
  // Fitted to the design width: 1080 wide, 607.5 (rounded to 608) high.
  ASSERT_EQ(root->activeHeight(), 608);
  EXPECT_NEAR(ScreenPanel().GetViewSize().x, root->activeWidth() + 10, 0.01f);
  EXPECT_NEAR(ScreenPanel().GetViewSize().y, 608 + 10, 0.01f);
  // The active width is 608 * 1920 / 1080, about 1080.89, so the header measures about 1070.89 and
  // is rounded to 1071.
  EXPECT_EQ(header.width(), kiln::Mathf::RoundToInt(root->activeWidth() + 10 - 20));
  const quarl::Corners c = header.worldCorners();
  EXPECT_NEAR(root->transform().InverseTransformPoint(c[1]).y, 304 + 5 - 10, 0.01f);  // still 10 below the top
}

TEST_F(QuarlScreen, ClicksReachTheControlUnderTheFinger) {
  Tap(ScreenPoint(Get<quarl::UISprite>("btn_yes")));
  Tap(ScreenPoint(Get<quarl::UISprite>("btn_no")));
  // The icon over the yes button takes no touches, so they go through it.
  Tap(ScreenPoint(Get<quarl::UISprite>("icon")));
  // The background takes touches but does nothing with them.
  Tap(ScreenPoint(Get<quarl::UISprite>("bg").transform().position() + kiln::Vector3(0, 500, 0) * root->transform().localScale().y));
  using Calls = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(recorder->calls, (Calls{{"OnClick", "btn_yes"}, {"OnClick", "btn_no"}, {"OnClick", "btn_yes"}}));
  // The hook runs for the background as well, though nothing is recorded for it above. The tap on
  // the icon counts as one on the yes button in both lists.
  EXPECT_EQ(before_clicks, (std::vector<std::string>{"btn_yes", "btn_no", "btn_yes", "bg"}));

  // From here the icon stops the tap, and having no click handler of its own it adds no call.
  Get<quarl::UISprite>("icon").raycastTarget = true;
  Tap(ScreenPoint(Get<quarl::UISprite>("icon")));
  EXPECT_EQ(recorder->calls.size(), 3u) << "the icon now takes the tap";
  Get<quarl::UIButton>("btn_yes").isEnabled = false;
  // Taps 100 pixels left of the button's middle to miss the icon, which would now take the tap
  // itself and hide whether the disabled button ignores it.
  Tap(ScreenPoint(Get<quarl::UISprite>("btn_yes")) + kiln::Vector2(-100, 0));
  EXPECT_EQ(recorder->calls.size(), 3u) << "a disabled button";
}

TEST_F(QuarlScreen, DraggingTheListScrollsItAndItSpringsBack) {
  quarl::UIPanel& list = Get<quarl::UIPanel>("list");
  auto& view = Get<quarl::UIScrollView>("list");
  // Taken once, before any scrolling. The second drag starts at the same spot on the screen,
  // whichever item lies there by then.
  const kiln::Vector2 item = ScreenPoint(Get<quarl::UISprite>("list/item1"));
  // 200 pixels up in steps of 20; the first 40 are the drag threshold.
  Drag(item, {0, 200}, 10);
  // 200 pixels less the threshold of 40. Design and screen have the same size here, so a pixel is
  // one UI unit.
  EXPECT_NEAR(list.clipOffset().y, -160, 25.0f) << "the window moved down the content";
  Frames(60);
  EXPECT_EQ(view.currentMomentum(), kiln::Vector3::zero) << "coasting stopped";
  const float rest = list.clipOffset().y;
  EXPECT_LT(rest, -160.0f) << "it coasted on";
  // Six items of 100 every 110 make 5 * 110 + 100 = 650 of content. Less the 300 of the window,
  // that leaves 350 to scroll.
  EXPECT_GE(rest, -350.0f) << "within the content";
  EXPECT_NEAR(list.transform().localPosition().y, -rest, 0.01f) << "content and window move against each other";
  EXPECT_TRUE(Get<quarl::UISprite>("list/item3").isVisible());

  // Pulled down past its top, the content follows at half pace, then springs back.
  view.ResetPosition();
  Frame();
  EXPECT_NEAR(list.clipOffset().y, 0, 0.01f);
  Drag(item, {0, -240}, 12);
  const float pulled = list.clipOffset().y;
  // 240 down less the threshold of 40 leaves 200, and half pace makes about 100. The limits rule
  // out both a blocked drag and one at full pace.
  EXPECT_GT(pulled, 50.0f);
  EXPECT_LT(pulled, 200.0f);
  Frames(90);
  EXPECT_NEAR(list.clipOffset().y, 0, 0.01f);
  EXPECT_NEAR(list.transform().localPosition().y, 0, 0.01f);
}

TEST_F(QuarlScreen, ALabelIsAsWideAsTheFontSays) {
  auto& label = Get<quarl::UILabel>("btn_yes/label");
  const float expected = WidthFromFontFile(U"Yes", 40);
  EXPECT_NEAR(label.printedSize().x, expected, 0.001f);
  // The widget's width is a whole number, rounded up so that the text still fits inside it.
  EXPECT_EQ(label.width(), kiln::Mathf::CeilToInt(expected));
  label.set_text("Hello, Wörld — 世界");
  EXPECT_NEAR(label.printedSize().x, WidthFromFontFile(U"Hello, Wörld — 世界", 40), 0.001f);
  // A single line is as high as the font size.
  EXPECT_FLOAT_EQ(label.printedSize().y, 40);
}

TEST_F(QuarlScreen, TheNameFieldTakesTypedText) {
  auto& input = Get<quarl::UIInput>("name_input");
  auto& label = Get<quarl::UILabel>("name_input/label");
  std::vector<std::string> submitted;
  // The callback gets no argument. The field that submits is found through current() while the
  // callback runs.
  input.onSubmit->Add([&] { submitted.push_back(quarl::UIInput::current()->value()); });
  EXPECT_EQ(label.text(), "Name") << "the default text";
  Tap(ScreenPoint(Get<quarl::UISprite>("name_input")));
  ASSERT_TRUE(input.isSelected());
  // Being selected removes the default text from the label, although nothing has been typed yet.
  EXPECT_EQ(label.text(), "");

  engine.input().TypeText("Zoë");
  Frame();
  EXPECT_EQ(input.value(), "Zoë");
  EXPECT_EQ(label.text(), "Zoë");
  // Counts characters and not bytes: "Zoë" takes four bytes in UTF-8.
  EXPECT_EQ(input.cursorPosition(), 3);

  // Both inputs fall into one frame and are applied in order: the "ë" goes first, leaving "Zo",
  // and then the new text is appended up to the limit.
  engine.input().PressKey("backspace");
  engine.input().TypeText("é and more than twelve");
  Frame();
  EXPECT_EQ(input.value(), "Zoé and more") << "cut at twelve characters";
  // Let go before return is pressed, so the deletion cannot carry on into the submitting frame.
  engine.input().ReleaseKey("backspace");
  engine.input().PressKey("return");
  Frame();
  EXPECT_EQ(submitted, (std::vector<std::string>{"Zoé and more"}));

  // A tap elsewhere takes the focus: typing goes nowhere.
  Tap(ScreenPoint(Get<quarl::UISprite>("btn_no")));
  EXPECT_FALSE(input.isSelected());
  engine.input().TypeText("x");
  Frame();
  // Losing the focus keeps the text that was entered, and the typed "x" is not held back for
  // later.
  EXPECT_EQ(input.value(), "Zoé and more");
}

}  // namespace
}  // namespace vorn_test
