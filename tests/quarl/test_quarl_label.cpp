/*
 * Lays out labels with real fonts and checks line breaks, overflow handling, caret places, limits
 * on odd input, font errors and material sharing. Expected sizes come from summing the same font's
 * advances rather than from fixed pixel counts. Changing a label's properties changes its layout,
 * so the tests set a property and then read the layout, size or caret straight away, without
 * running a frame.
 */
#include "quarl/ui_label.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quarl/ui_font.h"
#include "quarl/utf8.h"
#include "quarl_fixture.h"
#include "support/alloc_meter.h"

namespace vorn_test {
namespace {

// Reads a whole file as bytes; a file that can't be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class QuarlLabel : public QuarlFixture {
 protected:
  // Sets the text last, after the size and the overflow method that decide its layout. The label
  // stays in the engine until the test destroys it, so several can be compared side by side.
  quarl::UILabel& MakeLabel(const std::string& text, quarl::UILabel::Overflow overflow, int width = 300,
                            int height = 100, int size = 20) {
    auto& label = engine.CreateGameObject("label").AddComponent<quarl::UILabel>();
    label.SetDimensions(width, height);
    label.set_fontSize(size);
    label.set_overflowMethod(overflow);
    label.set_text(text);
    return label;
  }
  // Adds up the plain advances in the default font, which must load for this to work. The result
  // is not rounded; callers round up where they need a whole width.
  float Width(std::u32string_view text, float size) {
    const auto font = quarl::UIFonts::Of(engine).Default();
    float w = 0;
    for (char32_t c : text) w += (*font)->Advance(c, size);
    return w;
  }
  // Splits the processed text at its breaks, both those in the source and those added by wrapping.
  // A break at the end yields a last empty line: "a\n" gives "a" and "".
  std::vector<std::string> Lines(quarl::UILabel& label) {
    std::vector<std::string> out;
    std::string all = label.processedText();
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(all.substr(start, nl - start));
    out.push_back(all.substr(start));
    return out;
  }
};

TEST_F(QuarlLabel, LinesBreakBetweenWordsAndInsideWordsTooLongForALine) {
  auto& label = MakeLabel("ab ab ab ab ab ab", quarl::UILabel::Overflow::ResizeHeight, 0, 100);
  const float word = Width(U"ab", 20), space = Width(U" ", 20);
  // Rounded up, since rounding down could leave the second word a fraction too wide.
  label.set_width(kiln::Mathf::CeilToInt(2 * word + space));  // two words a line
  EXPECT_EQ(Lines(label), (std::vector<std::string>{"ab ab ", "ab ab ", "ab ab"}));
  EXPECT_EQ(label.height(), 3 * 20) << "resized to its lines";
  // The space at a wrapped line's end stays in its text but is not counted in its width; otherwise
  // "ab ab " would be wider than the label.
  for (const auto& line : label.layout().lines) EXPECT_LE(line.width, static_cast<float>(label.width()));

  label.set_text("abcdefghijklmnopqrstuvwxyz");
  EXPECT_GT(label.layout().lines.size(), 1u) << "a word wider than the line breaks";
  // Wrapping adds one break between lines and nothing else: 26 letters on 3 lines would make 28
  // characters, with no hyphens and no letters lost.
  EXPECT_EQ(label.processedText().size(), std::string("abcdefghijklmnopqrstuvwxyz").size() + label.layout().lines.size() - 1);
  for (const auto& line : label.layout().lines) EXPECT_LE(line.width, static_cast<float>(label.width()) + 0.01f);

  label.set_text("世界世界世界世界世界世界");
  EXPECT_GT(label.layout().lines.size(), 1u) << "no spaces needed between CJK characters";
  label.set_width(300);
  label.set_text("line one\nline two\n");
  EXPECT_EQ(Lines(label), (std::vector<std::string>{"line one", "line two", ""}));
}

TEST_F(QuarlLabel, OverflowMethods) {
  using O = quarl::UILabel::Overflow;
  const std::string text = "one two three four five six seven eight nine ten";
  {
    // Size 40 is too big for this text in 200 by 60, so the font gives way and the widget does
    // not. The extra 0.01 below allows for float rounding.
    auto& label = MakeLabel(text, O::ShrinkContent, 200, 60, 40);
    EXPECT_LT(label.finalFontSize(), 40) << "shrunk to fit";
    EXPECT_LE(label.printedSize().x, 200.01f);
    EXPECT_LE(label.printedSize().y, 60.01f);
    EXPECT_FALSE(label.layout().cut());
    EXPECT_EQ(label.width(), 200) << "the widget keeps its size";
  }
  {
    auto& label = MakeLabel(text, O::ClampContent, 200, 50, 20);
    // Two lines of 20 take 40; a third would need 60.
    EXPECT_EQ(label.layout().lines.size(), 2u) << "only what fits in 50 high";
    EXPECT_TRUE(label.layout().cut());
    label.set_multiLine(false);
    EXPECT_EQ(label.layout().lines.size(), 1u);
    EXPECT_LE(label.printedSize().x, 200.01f) << "one line cut at the width";
  }
  {
    // The starting width of 10 does not wrap the text, because this method fits the widget to the
    // text.
    auto& label = MakeLabel(text, O::ResizeFreely, 10, 10, 20);
    EXPECT_EQ(label.layout().lines.size(), 1u);
    EXPECT_EQ(label.width(), kiln::Mathf::CeilToInt(Width(quarl::utf8::Decode(text), 20)));
    EXPECT_EQ(label.height(), 20);
  }
  {
    auto& label = MakeLabel(text, O::ResizeHeight, 200, 10, 20);
    label.set_maxLineCount(2);
    EXPECT_EQ(label.layout().lines.size(), 2u);
    EXPECT_EQ(label.height(), 2 * 20);
    label.set_spacingY(5);
    // Spacing goes between lines and not after the last: 20 + 5 + 20 = 45.
    EXPECT_EQ(label.height(), 2 * 20 + 5);
    EXPECT_EQ(label.width(), 200);
  }
}

TEST_F(QuarlLabel, AlignmentAndRightToLeftPlaceTheCaret) {
  // The pivot is in the centre, so a width of 300 runs from -150 to 150 in the label's own space.
  auto& label = MakeLabel("abc", quarl::UILabel::Overflow::ClampContent, 300, 40);
  const float w = Width(U"abc", 20), left = -150;
  struct Case {
    quarl::UILabel::Alignment alignment;
    bool rtl;
    float start_x;  // the caret before the first character
    float end_x;    // after the last
  };
  using A = quarl::UILabel::Alignment;
  // Right-to-left text starts at the right edge and its caret moves left, so the end lies below
  // the start: from 150 to 150 - w. Automatic follows the pivot for left-to-right text and the
  // right edge for right-to-left.
  const Case cases[] = {{A::Left, false, left, left + w},
                        {A::Right, false, left + 300 - w, left + 300},
                        {A::Center, false, left + (300 - w) / 2, left + (300 + w) / 2},
                        {A::Automatic, false, left + (300 - w) / 2, left + (300 + w) / 2},  // centre pivot
                        {A::Automatic, true, left + 300, left + 300 - w}};
  for (const Case& c : cases) {
    label.set_alignment(c.alignment);
    label.set_rightToLeft(c.rtl);
    EXPECT_NEAR(label.CaretPosition(0).x, c.start_x, 0.01f) << static_cast<int>(c.alignment) << c.rtl;
    EXPECT_NEAR(label.CaretPosition(3).x, c.end_x, 0.01f) << static_cast<int>(c.alignment) << c.rtl;
    EXPECT_NEAR(label.CaretPosition(99).x, c.end_x, 0.01f) << "past the end";
  }
  label.set_rightToLeft(false);
  label.set_alignment(A::Left);
  label.set_text("ab\ncd");
  // In "ab\ncd" index 2 is the break itself and index 3 is the "c". Both touch the break, but they
  // lie on different lines, and y grows upwards, so the second is lower.
  EXPECT_NEAR(label.CaretPosition(2).x, left + Width(U"ab", 20), 0.01f) << "the break ends the first line";
  EXPECT_NEAR(label.CaretPosition(3).x, left, 0.01f);
  EXPECT_LT(label.CaretPosition(3).y, label.CaretPosition(2).y);
}

// Chat text comes from other players: nothing in it may stop or blow up a label.
TEST_F(QuarlLabel, HostileTextIsBoundedAndNeverFails) {
  using O = quarl::UILabel::Overflow;
  struct Case {
    const char* what;
    std::string text;
    size_t max_glyphs;
  };
  // For the broken and control texts the bound is one glyph per byte, so a bad byte may show as a
  // replacement but must not multiply. Breaks make no glyphs, and the 4 MiB word is cut to the
  // label's own limit.
  const Case cases[] = {
      {"cut UTF-8", std::string("ab\xE4\xB8", 4), 4},
      {"overlong and surrogates", "\xC0\xAF\xED\xA0\x80", 5},
      {"NULs and controls", std::string("a\0b\x01\x7F", 5), 5},
      {"only breaks", std::string(5000, '\n'), 0},
      {"megabytes of one word", std::string(4 << 20, 'w'), quarl::UILabel::kMaxCodePoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AllocMeter meter;
    auto& label = MakeLabel(c.text, O::ResizeHeight, 100, 10);
    EXPECT_LE(label.layout().glyphs.size(), c.max_glyphs);
    // The fixed 8 MiB covers what a layout costs whatever its text; for the longest case the bound
    // comes to 16 MiB.
    EXPECT_LT(meter.peak_above_start(), c.text.size() * 2 + (8u << 20)) << "a small multiple of the text";
    // Destroyed at once, so the next case starts without this label's layout.
    engine.DestroyImmediate(&label.gameObject());
  }
  auto& huge = MakeLabel("big", O::ResizeFreely, 10, 10, 2'000'000'000);
  EXPECT_EQ(huge.fontSize(), quarl::UILabel::kMaxFontSize);
  // Two units are narrower than a letter at size 20, yet a line still takes at least one
  // character, or wrapping would never get forward.
  auto& narrow = MakeLabel("wide words", O::ResizeHeight, 2, 10);
  // A character a line; the space stays at the end of the line it follows.
  EXPECT_EQ(narrow.layout().lines.size(), 9u);
}

TEST_F(QuarlLabel, AMissingFontIsAClearErrorAndShowsNothing) {
  // Set before the label exists, so that its first layout already meets the missing file.
  quarl::UIFonts::Of(engine).set_default_path("/nowhere/DejaVuSans.ttf");
  auto& label = MakeLabel("text", quarl::UILabel::Overflow::ResizeFreely);
  const auto processed = label.ProcessText();
  ASSERT_FALSE(processed);
  EXPECT_NE(processed.error().find("/nowhere/DejaVuSans.ttf"), std::string::npos);
  EXPECT_NE(processed.error().find("fonts-dejavu-core"), std::string::npos);
  EXPECT_EQ(label.triangleCount(), 0);
  label.set_text("more");
  // The layout has failed more than once by now, for the first text, the explicit call and the new
  // text, but the problem is reported a single time.
  EXPECT_EQ(problems.size(), 1u) << "logged once";
}

TEST_F(QuarlLabel, FontAssetsMeasureWithTheirOwnFontAndShareAMaterial) {
  // Puts "-Bold" before the extension, so "x.ttf" becomes "x-Bold.ttf" in the same folder.
  // Searching from the end leaves an earlier ".ttf" in the path alone.
  const std::string bold_path = std::string(QUARL_DEFAULT_FONT).replace(std::string(QUARL_DEFAULT_FONT).rfind(".ttf"), 4, "-Bold.ttf");
  auto& bold = engine.CreateObject<kiln::Font>("DejaVuSans-Bold", FileBytes(bold_path), 16);
  auto& plain = MakeLabel("Wide", quarl::UILabel::Overflow::ResizeFreely);
  auto& heavy = MakeLabel("Wide", quarl::UILabel::Overflow::ResizeFreely);
  heavy.set_trueTypeFont(&bold);
  EXPECT_GT(heavy.printedSize().x, plain.printedSize().x);
  EXPECT_NE(heavy.material(), plain.material());
  auto& again = MakeLabel("other", quarl::UILabel::Overflow::ResizeFreely);
  EXPECT_EQ(again.material(), plain.material()) << "one material per font";

  // Three bytes can't hold a font header. The error has to carry the asset's name, so that the bad
  // font can be found.
  auto& broken = engine.CreateObject<kiln::Font>("broken", std::vector<uint8_t>{1, 2, 3}, 16);
  again.set_trueTypeFont(&broken);
  const auto processed = again.ProcessText();
  ASSERT_FALSE(processed);
  EXPECT_NE(processed.error().find("broken"), std::string::npos);

  again.useZOffset = true;
  // A Ref tests false once its object is destroyed, which is how the clearing is seen below; a
  // plain pointer would not show it. The label still has the broken font here and gets a material
  // all the same.
  const kiln::Ref<kiln::Material> z = again.material();
  EXPECT_TRUE(z->IsKeywordEnabled("QUARL_Z_OFFSET"));
  quarl::UILabel::ClearSharedZOffsetFontMaterial(engine);
  EXPECT_FALSE(z) << "cleared";
  ASSERT_NE(again.material(), nullptr) << "made again on use";
  EXPECT_EQ(plain.material(), &quarl::UILabel::SharedFontMaterial(engine, nullptr)) << "the plain one stays";
}

}  // namespace
}  // namespace vorn_test
