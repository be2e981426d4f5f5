#include "core/string_ext.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "core/vorn_app.h"
#include "kiln/engine.h"

namespace {

using vorn::StringExt;

TEST(StringExt, ToInt32ParsesLeniently) {
  struct Case {
    std::optional<std::string_view> text;
    int32_t expected;
  };
  const Case cases[] = {
      {" 42 ", 42},          {"+7", 7},           {"-12", -12},          {"4.2", 99},
      {"2147483647", 2147483647}, {"2147483648", 99}, {"-2147483648", INT32_MIN}, {"", 99},
      {"  ", 99},            {"12a", 99},         {"+", 99},             {std::nullopt, 99},
      {"\t8\n", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExt::ToInt32(c.text, 99), c.expected) << (c.text ? *c.text : "none");
  EXPECT_EQ(StringExt::ToInt32("4.2", 7), 7);
}

TEST(StringExt, ToInt64CoversTheWideRange) {
  EXPECT_EQ(StringExt::ToInt64(" 9223372036854775807", 0), INT64_MAX);
  EXPECT_EQ(StringExt::ToInt64("-9223372036854775808", 0), INT64_MIN);
  EXPECT_EQ(StringExt::ToInt64("9223372036854775808", 5), 5);
  EXPECT_EQ(StringExt::ToInt64(std::nullopt, 5), 5);
}

TEST(StringExt, SplitKeepsEmptyParts) {
  using Parts = std::vector<std::string_view>;
  struct Case {
    std::string_view text;
    Parts parts;
  };
  const Case cases[] = {
      {"", {""}}, {"a", {"a"}}, {"a|b", {"a", "b"}}, {"|fb", {"", "fb"}}, {"a||", {"a", "", ""}},
      {std::string_view("x\0|y", 3), {std::string_view("x\0", 2), ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExt::Split(c.text, '|'), c.parts) << c.text;
}

// U+1F600 is the pair D83D DE00.
const std::u16string kText = u"a\U0001F600b";  // a, high, low, b

TEST(StringExt, SafeSubstringKeepsPairsWhole) {
  struct Case {
    int start, length;
    std::u16string expected;
  };
  const Case cases[] = {
      {2, 1, u"\U0001F600"},   // start on the second half: back onto the pair
      {0, 2, u"a"},            // end inside the pair: stop before it
      {0, 3, u"a\U0001F600"},  // whole pair
      {1, 10, u"\U0001F600b"}, // past the end: the rest
      {4, 1, u""},             // at the end
      {9, 1, u""},             // past the end
      {2, 0, u""},             // moved back onto the pair, which one unit cannot hold
      {0, 0, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringExt::SafeSubstring(kText, c.start, c.length, true), c.expected) << c.start << "," << c.length;
}

TEST(StringExt, PlainSubstringCutsPairsAndRefusesBadRanges) {
  EXPECT_EQ(StringExt::SafeSubstring(kText, 0, 2, false), std::u16string(u"a\xD83D"));
  EXPECT_THROW(StringExt::SafeSubstring(kText, 3, 5, false), std::out_of_range);
}

// Lone halves used to bounce between two indexes or make a negative length.
TEST(StringExt, LoneSurrogatesTerminate) {
  const std::u16string lone_lows = u"\xDC00\xDC01xyz";
  EXPECT_EQ(StringExt::SafeSubstring(lone_lows, 1, 2, true), std::u16string(u"\xDC01x"));
  EXPECT_EQ(StringExt::SafeSubstring(lone_lows, 0, 0, true), u"");
  const std::u16string lone_high = u"x\xD800";
  EXPECT_EQ(StringExt::SafeSubstring(lone_high, 1, 1, true), std::u16string(u"\xD800"));
}

TEST(StringExt, TheAppFlagChoosesTheForm) {
  kiln::Engine engine;
  vorn::VornApp::Flags().UseSafeSubstring = false;
  EXPECT_EQ(StringExt::SafeSubstring(kText, 2, 1), std::u16string(u"\xDE00"));
  EXPECT_EQ(StringExt::SafeSubstring(kText, 2), std::u16string(u"\xDE00" u"b"));
  vorn::VornApp::Flags().UseSafeSubstring = true;
  EXPECT_EQ(StringExt::SafeSubstring(kText, 2, 1), u"\U0001F600");
  EXPECT_EQ(StringExt::SafeSubstring(kText, 2), u"\U0001F600b");
}

}  // namespace
