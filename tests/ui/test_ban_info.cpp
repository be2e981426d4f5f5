/*
 * Checks the text a banned player sees, from the ban record to the line that counts down.
 * BanInfo::Parse turns the server's JSON into members read as text or numbers, FillBanPlaceholders
 * puts the time into the message template, and BanCountdown shows such a template with the time
 * left at a clock value the caller passes in. No test waits on a real clock, so the times are
 * plain numbers.
 */
#include "ui/ban_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ban_countdown.h"

namespace {

using vorn::BanCountdown;
using vorn::BanInfo;
using vorn::FillBanPlaceholders;
using vorn::SecondsToTimeString;

TEST(BanInfo, SecondsToTimeString) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // The day part appears from 86400 seconds on. 1000000 is 11 days (950400) plus 49600 seconds,
  // which is 13:46:40. Negative input counts as zero.
  const Case cases[] = {{0, "00:00:00"},        {9, "00:00:09"},          {59, "00:00:59"},
                        {3661, "01:01:01"},     {86399, "23:59:59"},      {86400, "1d:00:00:00"},
                        {1000000, "11d:13:46:40"}, {INT32_MAX, "24855d:03:14:07"}, {-5, "00:00:00"},
                        {INT32_MIN, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(SecondsToTimeString(c.seconds), c.text) << c.seconds;
}

// The ban text comes from the server: it is a template, never a format string.
TEST(BanInfo, PlaceholdersAreReplacedLiterally) {
  struct Case {
    std::string format, line;
  };
  // {0} takes the empty second argument and {1} the T, so {0}{1}{0} leaves just T. Strings with a
  // zero byte carry an explicit length, since a plain literal would end at that byte.
  const std::vector<Case> cases = {
      {"Ban ends in {1}", "Ban ends in T"},
      {"{0}{1}{0}", "T"},
      {"{1}{1}", "TT"},
      {"{2} {} { {1:bad} {1", "{2} {} { {1:bad} {1"},
      {"}{1}{", "}T{"},
      {"{{1}}", "{T}"},
      {"{{0}1}", "{1}"},  // what a replacement leaves is not read again
      {"{", "{"},
      {"", ""},
      {std::string("a\0{1}", 5), std::string("a\0T", 3)},
      {"{%s}{1}%n", "{%s}T%n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillBanPlaceholders(c.format, "", "T"), c.line) << c.format;
  EXPECT_EQ(FillBanPlaceholders("{1}", "", "{0}"), "{0}") << "the time text is not read again";
}

TEST(BanInfo, PermanentWhenTheDoubledUntilTimeWrapsToMinusTwo) {
  struct Case {
    std::string info;
    bool permanent;
  };
  // Permanent means that the until time doubled in 32 bits is -2. -1 gives that directly, while
  // -2147483648 doubles to 0 and is temporary. A number in quotes counts like a plain one.
  const std::vector<Case> cases = {
      {R"({"ban_until_time":-1})", true},
      {R"({"ban_until_time":2147483647})", true},  // doubled in 32 bits it wraps to -2
      {R"({"ban_until_time":"-1"})", true},
      {R"({"ban_until_time":0})", false},
      {R"({"ban_until_time":-2})", false},
      {R"({"ban_until_time":1700000000})", false},
      {R"({"ban_until_time":-2147483648})", false},
      {R"({"ban_until_time":4294967295})", false},  // not a 32-bit number: reads as 0
      {R"({"ban_until_time":null})", false},
      {R"({})", false},
      {"not json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(BanInfo::Parse(c.info).permanent(), c.permanent) << c.info;
}

TEST(BanInfo, MembersShowAsText) {
  // Numbers and booleans turn into text, while null, objects, arrays and missing members read as
  // empty. ban_time goes the other way: the quoted 90 comes back as a number.
  const BanInfo ban = BanInfo::Parse(
      R"({"message":"Banned","player_id":12345,"kingdom_id":true,"ban_reason":null,"player_name":{"a":1},
          "player_level":[1],"ban_time":"90","ban_until":"until {1}","ban_forever":"forever"})");
  EXPECT_EQ(ban.Text("message"), "Banned");
  EXPECT_EQ(ban.Text("player_id"), "12345");
  EXPECT_EQ(ban.Text("kingdom_id"), "true");
  EXPECT_EQ(ban.Text("ban_reason"), "");
  EXPECT_EQ(ban.Text("player_name"), "");
  EXPECT_EQ(ban.Text("player_level"), "");
  EXPECT_EQ(ban.Text("message2"), "");
  EXPECT_EQ(ban.banTime(), 90);
  EXPECT_EQ(ban.banUntil(), "until {1}");
  EXPECT_EQ(ban.banForever(), "forever");
}

// An unparsable record is one with every member missing: a temporary ban of 0 seconds.
TEST(BanInfo, HostileRecordsCountAsAllMissing) {
  // The length 17 takes in the zero byte inside the message. The last record is 65536 nested
  // arrays, deep enough to exhaust the stack of a parser that recurses without a limit.
  const std::vector<std::string> infos = {
      "", "{", "[1,2]", "\"text\"", "12", std::string("{\"message\":\"a\0b\"}", 17), "{\"message\":\"\xff\"}",
      std::string(1 << 16, '['),
  };
  for (const std::string& info : infos) {
    const BanInfo ban = BanInfo::Parse(info);
    EXPECT_EQ(ban.Text("message"), "") << info.substr(0, 20);
    EXPECT_FALSE(ban.permanent());
    EXPECT_EQ(ban.banTime(), 0);
    EXPECT_EQ(ban.banUntil(), "");
  }
}

TEST(BanCountdown, CountsOnRealTime) {
  // Two seconds counted from clock time 10. Whole elapsed seconds are taken off, so 10.999 still
  // shows 2, and 12.0 gives an empty line instead of 00:00:00.
  const BanCountdown countdown(2, 10.0);
  const std::string format = "Ban ends in {1}";
  EXPECT_EQ(countdown.Line(format, 10.0), "Ban ends in 00:00:02");
  EXPECT_EQ(countdown.Line(format, 10.999), "Ban ends in 00:00:02");
  EXPECT_EQ(countdown.Line(format, 11.0), "Ban ends in 00:00:01");
  EXPECT_EQ(countdown.Line(format, 12.0), "");
  EXPECT_EQ(countdown.Line(format, 500.0), "");
  EXPECT_EQ(countdown.Line(format, 9.0), "Ban ends in 00:00:02") << "a clock that went back shows the full time";
  // From 10.25 the text next changes at 11.0, which is 0.75 away. Once the countdown is over the
  // answer is 0.
  EXPECT_DOUBLE_EQ(countdown.UntilNextChange(10.25), 0.75);
  EXPECT_DOUBLE_EQ(countdown.UntilNextChange(12.0), 0.0);
  EXPECT_EQ(BanCountdown(0, 0).Line(format, 0), "");
  EXPECT_EQ(BanCountdown(-3, 0).SecondsLeft(0), 0);
  EXPECT_EQ(BanCountdown(INT32_MAX, 0).SecondsLeft(1e12), 0);
}

}  // namespace
