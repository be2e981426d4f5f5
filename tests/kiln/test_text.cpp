#include "kiln/text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kiln {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

std::string Fffd(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += kFffd;
  return out;
}

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = Utf8CharAt(text, at);
    out.push_back(c.codePoint);
    at += c.length;
  }
  return out;
}

// Each maximal invalid subsequence becomes one U+FFFD, as the platform's
// string conversion does; valid text stays byte for byte.
TEST(Utf8Text, ReplacesEachMaximalInvalidSubsequence) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string stored;
  };
  const Case cases[] = {
      {"ASCII", "plain", "plain"},
      {"empty", "", ""},
      {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"every length", "\x7F \xC2\x80 \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
       "\x7F \xC2\x80 \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80z", "a" + kFffd + "z"},
      {"two continuations", "\x80\xBF", Fffd(2)},
      {"truncated 2-byte", "a\xC3", "a" + kFffd},
      {"truncated 3-byte", "a\xE2\x82z", "a" + kFffd + "z"},
      {"truncated 4-byte", "\xF0\x9F\x98", kFffd},
      {"truncated 4-byte before text", "\xF0\x9F\x98" "ab", kFffd + "ab"},
      {"truncated then valid", "\xE2\x82\xE2\x82\xAC", kFffd + "\xE2\x82\xAC"},
      {"overlong 2-byte", "\xC0\xAF", Fffd(2)},
      {"overlong 3-byte", "\xE0\x80\xAF", Fffd(3)},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", Fffd(4)},
      {"surrogate", "\xED\xA0\x80", Fffd(3)},
      {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", Fffd(6)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Fffd(4)},
      {"lead F5", "\xF5\x80", Fffd(2)},
      {"lead FF", "\xFF", kFffd},
      {"Latin-1 text", "caf\xE9!", "caf" + kFffd + "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToValidUtf8(c.bytes), c.stored);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.stored);
    EXPECT_TRUE(IsValidUtf8(c.stored));
    // Read a character at a time, the bytes say what the repaired text says.
    EXPECT_EQ(CodePoints(c.bytes), CodePoints(c.stored));
  }
}

TEST(Utf8Text, CharactersReadAsTheirCodePoints) {
  EXPECT_EQ(CodePoints("\x7F \xC2\x80 \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"),
            U"\x7F \x80 \x800 \x10000 \x10FFFF");
  EXPECT_EQ(CodePoints("\xE2\x82\xAC\xE2\x82"), U"\x20AC\xFFFD");
  EXPECT_THROW(Utf8CharAt("ab", 2), std::out_of_range);
}

TEST(QuotedName, CutAtAboutAHundredBytesWithNulsShown) {
  EXPECT_EQ(QuotedName(std::string("a\0b", 3)), "\"a\\0b\"");
  EXPECT_EQ(QuotedName("key"), "\"key\"");
  EXPECT_EQ(QuotedName(std::string(100, 'k')), "\"" + std::string(100, 'k') + "\"");
  EXPECT_EQ(QuotedName(std::string(1000087, 'k')),
            "\"" + std::string(100, 'k') + "...\" (1000087 bytes)");
  // 99 ASCII bytes then two-byte characters: the cut falls between them.
  const std::string mixed = std::string(99, 'a') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(QuotedName(mixed), "\"" + std::string(99, 'a') + "...\" (103 bytes)");
}

TEST(AsciiCase, OnlyAsciiLettersFold) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Content-Length", "content-length", true},
      {"D41D8CD98F00B204E9800998ECF8427E", "d41d8cd98f00b204e9800998ecf8427e", true},
      {"", "", true},
      {"abc", "abcd", false},                     // a prefix is not equal
      {"\xC3\x89", "\xC3\xA9", false},           // non-ASCII bytes are compared as they are
      {std::string_view("a\0b", 3), "a", false},  // NUL is a byte like any other
      {"[", "{", false},                          // neighbours of the letters do not fold
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << QuotedName(c.a);
  EXPECT_EQ(ToLowerAscii("ArM64-V8A\xC3\x89@[Z]"), "arm64-v8a\xC3\x89@[z]");
}

}  // namespace
}  // namespace kiln
