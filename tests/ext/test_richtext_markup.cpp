/*
 * Runs markup strings through ParseMarkup and colour strings through ParseColor, then checks the
 * runs or the reason given for a refusal. A result is tested for success first, because its runs
 * exist only then and error() speaks only for a failure. Between them the tests fix how styles
 * nest and end, which odd input still counts as text, and where the limits on depth and size lie.
 */
#include "ext/richtext/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ext::richtext::ParseColor;
using ext::richtext::ParseMarkup;
using ext::richtext::Run;

TEST(RichTextMarkup, ReadsRunsWithTheirStyles) {
  auto runs = ParseMarkup(
      "a &lt;b&gt; <font color=\"#FF000080\" size=\"30\">red <a href='item:7'>link</a></font><br/>"
      "<img src=\"coin\" width=\"16\" height=\"12\"/>&amp;");
  // Six runs come out because a run ends wherever the style changes, and a break and an image are
  // each a run of their own.
  ASSERT_TRUE(runs) << runs.error();
  ASSERT_EQ(runs->size(), 6u);
  EXPECT_EQ((*runs)[0].text, "a <b> ");
  EXPECT_EQ((*runs)[0].style.size, 0);
  EXPECT_EQ((*runs)[1].text, "red ");
  EXPECT_EQ((*runs)[1].style.size, 30);
  EXPECT_FLOAT_EQ((*runs)[1].style.color.r, 1);
  EXPECT_FLOAT_EQ((*runs)[1].style.color.g, 0);
  // With eight hex digits the last pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR((*runs)[1].style.color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ((*runs)[2].text, "link");
  EXPECT_TRUE((*runs)[2].style.hasLink);
  EXPECT_EQ((*runs)[2].style.link, "item:7");
  EXPECT_EQ((*runs)[2].style.size, 30);  // inherited from the font around it
  EXPECT_EQ((*runs)[3].kind, Run::Kind::LineBreak);
  // The break stands after both closing tags, so the link must be gone from the style by then.
  EXPECT_FALSE((*runs)[3].style.hasLink);
  EXPECT_EQ((*runs)[4].kind, Run::Kind::Image);
  EXPECT_EQ((*runs)[4].image, "coin");
  EXPECT_EQ((*runs)[4].imageWidth, 16);
  EXPECT_EQ((*runs)[4].imageHeight, 12);
  EXPECT_EQ((*runs)[5].text, "&");
}

TEST(RichTextMarkup, EmptyMarkupHasNoRunsAndALoneAmpersandIsText) {
  auto empty = ParseMarkup("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // A bare ampersand and an unknown entity are kept as written and do not split the text into
  // further runs.
  auto amp = ParseMarkup("fish & chips &bogus;");
  ASSERT_TRUE(amp);
  ASSERT_EQ(amp->size(), 1u);
  EXPECT_EQ((*amp)[0].text, "fish & chips &bogus;");
}

TEST(RichTextMarkup, HostileMarkupIsRefusedWithAReason) {
  // These tags are never closed either, so the expected reason shows that depth is checked before
  // missing end tags are.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<font size=\"10\">";
  std::string huge(ext::richtext::kMaxMarkupBytes + 1, 'x');
  // Each break is a run of its own, and 9000 of them take only 45000 bytes, so the reason expected
  // is the run count and not the size.
  std::string many;
  for (int i = 0; i < 9000; ++i) many += "<br/>";
  // The NUL case passes its length, since a plain literal would end at the zero byte. Of the UTF-8
  // cases, one stops inside a two-byte sequence, one encodes a surrogate and one is an overlong
  // slash.
  const struct {
    std::string markup;
    std::string reason;
  } cases[] = {
      {deep, "nest deeper"},
      {"<font color=\"#FFFFFF\">never closed", "never closed"},
      {"<a href=\"x\">a</font>", "matches no open tag"},
      {"</a>", "matches no open tag"},
      {"text <font", "has no '>'"},
      {"<font color=\"#FFF>x</font>", "no closing quote"},
      {"<font size=\"100000\">x</font>", "size"},
      {"<font size=\"-3\">x</font>", "size"},
      {"<font size=\"99999999999999999999\">x</font>", "size"},
      {"<font size=\"12px\">x</font>", "size"},
      {"<img src=\"a\" width=\"5000\"/>", "width"},
      {"<font color=\"red\">x</font>", "colour"},
      {"<font color=\"#-1FFFF\">x</font>", "colour"},
      {std::string("a\0b", 3), "NUL"},
      {"caf\xC3", "UTF-8"},
      {"\xED\xA0\x80", "UTF-8"},
      {"\xC0\xAF", "UTF-8"},
      {huge, "over the limit"},
      {many, "runs"},
      {"<script>x</script>", "unknown tag"},
      {"<font onclick=\"x\">a</font>", "no attribute"},
      {"<img src=\"../../etc/passwd\"/>", "not a sprite name"},
      {"<img src=\"/abs/file.png\"/>", "not a sprite name"},
      {"<img src=\"C:\\x\"/>", "not a sprite name"},
      {"<img src=\"http://host/x.png\"/>", "not a sprite name"},
      {"<img width=\"3\"/>", "not a sprite name"},
      {"<a>no href</a>", "no href"},
      {"<font/>", "holds nothing"},
      {"<>", "without a name"},
      {"<font size>x</font>", "malformed attribute"},
      {"<br clear=\"all\"/>", "no attributes"},
  };
  for (const auto& c : cases) {
    auto runs = ParseMarkup(c.markup);
    // Cut to 60 bytes because some inputs are very long and would flood the test log.
    ASSERT_FALSE(runs) << c.markup.substr(0, 60);
    // Only a fragment is compared, so the rest of a message may be reworded freely.
    EXPECT_NE(runs.error().find(c.reason), std::string::npos) << c.reason << " / " << runs.error();
    EXPECT_LT(runs.error().size(), 200u) << "a reason never quotes a whole input";
  }
}

TEST(RichTextMarkup, NestingUpToTheLimitIsRead) {
  std::string markup;
  // Exactly kMaxNesting tags are open at once, which must still pass; only the innermost holds
  // text, hence one run.
  for (int i = 0; i < ext::richtext::kMaxNesting; ++i) markup += "<font size=\"12\">";
  markup += "x";
  for (int i = 0; i < ext::richtext::kMaxNesting; ++i) markup += "</font>";
  auto runs = ParseMarkup(markup);
  ASSERT_TRUE(runs) << runs.error();
  EXPECT_EQ(runs->size(), 1u);
}

TEST(RichTextMarkup, ColoursAreHashAndSixOrEightHexDigits) {
  // "# F4444" has the right length, but number parsers like strtoul skip a leading space, so it
  // shows that each character is checked.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"#FF4444", true}, {"#ff4444cc", true}, {"FF4444", false}, {"#FF444", false},
               {"#GG4444", false}, {"", false}, {"#FF4444C", false}, {"# F4444", false}};
  for (const auto& c : cases) EXPECT_EQ(ParseColor(c.text).has_value(), c.ok) << c.text;
  const auto hover = ParseColor("#FF4444");
  ASSERT_TRUE(hover);
  EXPECT_FLOAT_EQ(hover->r, 1);
  // 0x44 is 68, so green is 68 / 255, about 0.267. Six digits leave alpha at 1.
  EXPECT_NEAR(hover->g, 0x44 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(hover->a, 1);
}

}  // namespace
