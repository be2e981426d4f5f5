/*
 * Checks that LoginRecord loads its JSON from the preferences, counts openings, closings and
 * clicks, and writes them back. The constructor reads the preferences, so each test that needs
 * stored values puts them there first. It then works on the record and compares its members or the
 * stored string. A second LoginRecord over the same preferences plays the next session.
 */
#include "ui/login_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/engine.h"

namespace {

using vorn::LoginRecord;

class LoginRecordTest : public ::testing::Test {
 protected:
  kiln::PlayerPrefs& prefs() { return engine.prefs(); }
  // Reads the raw stored text, so a test pins the exact member order and form of the JSON and not
  // just what a reload would make of it.
  std::string Stored() { return prefs().GetString(LoginRecord::kRecordKey); }
  kiln::Engine engine;
};

TEST_F(LoginRecordTest, FirstRecordTakesTheLastPlayersId) {
  prefs().SetInt(LoginRecord::kPlayerIdKey, 1234);
  LoginRecord record(prefs());
  record.OpenWindow();
  // Closing both counts and saves: the stored text is complete here without a call to Save.
  record.CloseWindow();
  EXPECT_EQ(Stored(), R"({"playerID":1234,"openTimes":1,"closeTimes":1,"clickedTps":""})");
}

// An empty "clickedTps" loads as one empty entry, as the stored form has always read.
TEST_F(LoginRecordTest, EmptyClicksLoadAsOneEmptyEntry) {
  // The first close stores closeTimes 1 and no clicks. The second record loads that as one empty
  // entry, so adding "fb" joins to "|fb", and its own close brings closeTimes to 2.
  LoginRecord first(prefs());
  first.CloseWindow();
  LoginRecord second(prefs());
  ASSERT_EQ(second.clickedTps.size(), 1u);
  second.ClickTp("fb");
  second.CloseWindow();
  EXPECT_EQ(Stored(), R"({"playerID":0,"openTimes":0,"closeTimes":2,"clickedTps":"|fb"})");
}

TEST_F(LoginRecordTest, RoundTripKeepsEveryMember) {
  prefs().SetInt(LoginRecord::kPlayerIdKey, 1);
  prefs().SetString(LoginRecord::kRecordKey,
                    R"({"playerID":77,"openTimes":3,"closeTimes":2,"clickedTps":"google|fb|google"})");
  LoginRecord record(prefs());
  EXPECT_EQ(record.playerID, 77) << "a stored player wins over the last player's id";
  EXPECT_EQ(record.openTimes, 3);
  EXPECT_EQ(record.closeTimes, 2);
  EXPECT_EQ(record.clickedTps, (std::deque<std::string>{"google", "fb", "google"}));
  record.OpenWindow();
  record.ClickTp("vk");
  record.Save();  // a close without the escape flag keeps opens and clicks too
  EXPECT_EQ(Stored(), R"({"playerID":77,"openTimes":4,"closeTimes":2,"clickedTps":"google|fb|google|vk"})");
}

// Clicks p0 to p249 against a limit of 100 leave p150 to p249, so the oldest go from the front.
// The reload shows that a full list survives saving unchanged.
TEST_F(LoginRecordTest, ClicksKeepTheLastHundred) {
  LoginRecord record(prefs());
  for (int i = 0; i < 250; ++i) record.ClickTp("p" + std::to_string(i));
  ASSERT_EQ(record.clickedTps.size(), LoginRecord::kMaxClickedTps);
  EXPECT_EQ(record.clickedTps.front(), "p150");
  EXPECT_EQ(record.clickedTps.back(), "p249");
  record.Save();
  LoginRecord again(prefs());
  EXPECT_EQ(again.clickedTps, record.clickedTps);
}

// Text that fails to parse, or one member of an unusable kind, discards the whole record: the
// playerID 9 beside it is lost too and the last player's 5 is used. Numbers written as text are
// still accepted.
TEST_F(LoginRecordTest, HostileStoredRecords) {
  std::string many;
  // Splitting at each bar gives 100001 entries, the last one empty, far above the limit.
  for (int i = 0; i < 100000; ++i) many += "x|";
  struct Case {
    const char* what;
    std::string stored;
    int32_t playerID, openTimes, closeTimes;
    size_t clicks;
  };
  // The NUL case passes its length, 15, because a string built from the bare literal would end at
  // the NUL. A missing "clickedTps" gives no entries, unlike an empty one.
  const std::vector<Case> cases = {
      {"not JSON", "{not json", 5, 0, 0, 0},
      {"truncated", R"({"playerID":9,"openTimes":)", 5, 0, 0, 0},
      {"an array", R"([1,2,3])", 5, 0, 0, 0},
      {"a bare number", "42", 5, 0, 0, 0},
      {"a NUL inside", std::string("{\"playerID\":9\0}", 15), 5, 0, 0, 0},
      {"a member of the wrong kind spoils all", R"({"playerID":9,"openTimes":[1],"closeTimes":2})", 5, 0, 0, 0},
      {"a number out of range", R"({"playerID":9,"openTimes":99999999999})", 5, 0, 0, 0},
      {"clicks as an object", R"({"playerID":9,"clickedTps":{}})", 5, 0, 0, 0},
      {"numbers as text", R"({"playerID":"9","openTimes":"2"})", 9, 2, 0, 0},
      {"clicks as a number", R"({"clickedTps":12})", 5, 0, 0, 1},
      {"player 0 falls back", R"({"playerID":0,"openTimes":1})", 5, 1, 0, 0},
      {"a huge click list is cut", "{\"clickedTps\":\"" + many + "\"}", 5, 0, 0, LoginRecord::kMaxClickedTps},
  };
  for (const Case& c : cases) {
    prefs().SetInt(LoginRecord::kPlayerIdKey, 5);
    prefs().SetString(LoginRecord::kRecordKey, c.stored);
    LoginRecord record(prefs());
    EXPECT_EQ(record.playerID, c.playerID) << c.what;
    EXPECT_EQ(record.openTimes, c.openTimes) << c.what;
    EXPECT_EQ(record.closeTimes, c.closeTimes) << c.what;
    EXPECT_EQ(record.clickedTps.size(), c.clicks) << c.what;
  }
}

// One step past 2147483647 must give INT32_MIN, with no clamping and no return to zero.
TEST_F(LoginRecordTest, CountersWrapLikeTheEngines) {
  prefs().SetString(LoginRecord::kRecordKey, R"({"openTimes":2147483647,"closeTimes":2147483647})");
  LoginRecord record(prefs());
  record.OpenWindow();
  record.CloseWindow();
  EXPECT_EQ(record.openTimes, INT32_MIN);
  EXPECT_EQ(record.closeTimes, INT32_MIN);
}

}  // namespace
