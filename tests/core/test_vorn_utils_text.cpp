#include "core/vorn_utils.h"

#include <chrono>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/md5_unavailable.h"
#include "support/temp_dir.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

TEST(VornUtilsVersions, CompareNumericPartsThenPartCount) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.2", "1.2.0", -1},   {"1.10", "1.9", 1},   {"1.a", "1.0", 0},  {"1.0.1", "1.0", 1},
      {"2.0", "2.0", 0},      {"0.9", "1.0", -1},   {"", "", 0},        {"1..2", "1.0.2", 0},
      // Parts beyond 32 bits still compare by value.
      {"1.99999999999", "1.0", 1}, {"1.4294967296", "1.4294967295", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VornUtils::CompVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(VornUtilsHashing, Md5OfKnownTexts) {
  struct Case {
    std::string text;
    const char* md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) EXPECT_EQ(VornUtils::CalcMD5(std::string_view(c.text)), c.md5);
  const std::vector<uint8_t> bytes = {'a', 'b', 'c'};
  EXPECT_EQ(VornUtils::CalcMD5(std::span<const uint8_t>(bytes)), "900150983cd24fb0d6963f7d28e17f72");
}

// Scripts compare the result with stored digests: a failed digest must read
// as none (and be logged), never as some other text.
TEST(VornUtilsHashing, AnUnavailableDigestIsLoggedAsAnErrorAndEmpty) {
  kiln::Engine engine;
  engine.MakeCurrent();
  vorn_test::LogCapture errors(engine, {kiln::LogType::Error});
  Md5Unavailable no_md5;
  EXPECT_EQ(VornUtils::CalcMD5(std::string_view("abc")), "");
  const std::vector<uint8_t> bytes = {'a', 'b', 'c'};
  EXPECT_EQ(VornUtils::CalcMD5(std::span<const uint8_t>(bytes)), "");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("MD5"), std::string::npos) << errors[0];
}

TEST(VornUtilsHashing, Md5OfAFileAndOfMissingOnes) {
  kiln::Engine engine;
  engine.MakeCurrent();
  TempDir dir;
  dir.Write("log.txt", "The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(VornUtils::CalcMD5ByPath((dir / "log.txt").string()), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(VornUtils::CalcMD5ByPath((dir / "missing.txt").string()), "");
  EXPECT_EQ(VornUtils::CalcMD5ByPath(dir.path().string()), "");  // a folder is no file
  EXPECT_EQ(VornUtils::CalcMD5ByPath(""), "");
}

TEST(VornUtilsEscaping, PercentEncodesUtf8BytesAndKeepsTheUnreservedSet) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d/e?", "a%20b%26c%3Dd%2Fe%3F"},
      {"{\"k\":1}", "%7B%22k%22%3A1%7D"},
      {"\xC3\xA9", "%C3%A9"},                  // é
      {"\xE4\xB8\xAD", "%E4%B8%AD"},           // 中
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},    // an emoji (a surrogate pair in UTF-16)
  };
  for (const auto& c : cases) EXPECT_EQ(VornUtils::EscapeDataString(std::string_view(c.text)), c.escaped);
  EXPECT_EQ(VornUtils::EscapeDataString(std::nullopt), "");
  EXPECT_EQ(VornUtils::EscapeDataString(std::string_view("")), "");
}

TEST(VornUtilsEscaping, LongTextsEscapeAsTheirPiecesJoined) {
  // 70000 characters: pieces of 32765, 32765 and 4470 give the same text.
  std::string text;
  for (int i = 0; i < 70000; ++i) text.push_back("ab c/"[i % 5]);
  const std::string joined = VornUtils::EscapeDataString(std::string_view(text).substr(0, 32765)) +
                             VornUtils::EscapeDataString(std::string_view(text).substr(32765, 32765)) +
                             VornUtils::EscapeDataString(std::string_view(text).substr(65530));
  EXPECT_EQ(VornUtils::EscapeDataString(std::string_view(text)), joined);
}

TEST(VornUtilsEscaping, ACharacterAcrossThePieceBoundarySurvives) {
  // A cut at 32765 UTF-16 units would split the emoji into lone surrogates.
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::string text = std::string(VornUtils::EscapeTreshold - 1, 'x') + emoji + "tail";
  const std::string escaped = VornUtils::EscapeDataString(std::string_view(text));
  EXPECT_EQ(escaped, std::string(VornUtils::EscapeTreshold - 1, 'x') + "%F0%9F%98%80tail");
  EXPECT_EQ(escaped.find("EF%BF%BD"), std::string::npos);  // no replacement character
}

TEST(VornUtilsText, Str2ByteGivesOneQuestionMarkPerNonAsciiCharacter) {
  EXPECT_EQ(VornUtils::Str2Byte("ab"), (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(VornUtils::Str2Byte("a\xC3\xA9z"), (std::vector<uint8_t>{'a', '?', 'z'}));
  EXPECT_EQ(VornUtils::Str2Byte("\xF0\x9F\x98\x80"), (std::vector<uint8_t>{'?'}));
  EXPECT_TRUE(VornUtils::Str2Byte("").empty());
}

TEST(VornUtilsTime, TimeStampRoundsHalvesToEvenIn64Bits) {
  struct Case {
    int64_t ms;
    int64_t seconds;
  };
  const Case cases[] = {
      {0, 0},          {1499, 1},       {1500, 2},  {2500, 2}, {2501, 3}, {3500, 4},
      {-500, 0},       {-1500, -2},
      // After 2038 the stamp no longer fits 32 bits.
      {4102444800000, 4102444800},
  };
  for (const auto& c : cases) EXPECT_EQ(VornUtils::TimeStampOfMilliseconds(c.ms), c.seconds) << c.ms;
}

TEST(VornUtilsTime, NowReadsTheWallClock) {
  using namespace std::chrono;
  const int64_t now_ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(static_cast<double>(VornUtils::TimeStamp()), now_ms / 1000.0, 2.0);
  EXPECT_NEAR(std::stod(VornUtils::GetNowTicks()), static_cast<double>(now_ms), 2000.0);
}

TEST(VornUtilsMath, IntPow) {
  struct Case {
    int64_t a;
    int32_t b;
    int64_t expected;
  };
  const Case cases[] = {{2, 10, 1024}, {3, 0, 1}, {5, -1, 1}, {2, 62, int64_t{1} << 62}, {-3, 3, -27}, {10, 18, 1000000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(VornUtils::IntPow(c.a, c.b), c.expected) << c.a << "^" << c.b;
  EXPECT_EQ(VornUtils::MaxInt(), 2147483647);
}

}  // namespace
}  // namespace vorn_test
