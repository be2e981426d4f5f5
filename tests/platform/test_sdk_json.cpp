/*
 * Parses the text built by the sdk_json functions back into JSON and compares members, values and
 * member order, then checks URI escaping by undoing it with a small decoder written here. The
 * value tests push one list of awkward strings through several builders, so a missed escape shows
 * as a changed value or an extra member. Json is the ordered variant of the library type, which
 * the order checks rely on.
 */
#include "platform/sdk_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/uri_escape.h"

namespace {

using Json = nlohmann::ordered_json;
namespace sdk_json = vorn::sdk_json;

// Gives member names in document order. This works because Json is ordered_json; plain
// nlohmann::json sorts its members by name and would hide a change of order.
std::vector<std::string> Keys(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Script values are downloaded code and server data: whatever they hold
// must come back as the same values, never as extra members.
const std::vector<std::string>& HostileValues() {
  // The entry with a NUL is built with an explicit length of 8 (3 + 1 + 4), since a plain literal
  // would end at the NUL and test only "nul".
  static const std::vector<std::string> values = {
      "",
      "plain",
      R"(a"b)",
      R"(","injected":"x)",
      R"(back\slash\)",
      "line\nbreak\ttab\r",
      std::string("nul\0byte", 8),
      "\x01\x1f control",
      "ünïcødé 漢字 🎮",
      "</script>",
  };
  return values;
}

TEST(SdkJson, BuildersKeepHostileValuesAndMemberOrder) {
  for (const std::string& v : HostileValues()) {
    SCOPED_TRACE(v);
    Json tp = Json::parse(sdk_json::TpLogin(v));
    // Comparing the full key list, not just looking up tpCode, is what catches an injected second
    // member.
    EXPECT_EQ(Keys(tp), std::vector<std::string>{"tpCode"});
    EXPECT_EQ(tp["tpCode"], v);

    Json state = Json::parse(sdk_json::PlayerState(-5, v, v));
    EXPECT_EQ(Keys(state), (std::vector<std::string>{"timestamp", "state", "sceneName"}));
    // The timestamp goes in as the number -5 and must come out as JSON text, not as a JSON number.
    EXPECT_EQ(state["timestamp"], "-5");
    EXPECT_EQ(state["state"], v);

    Json scene = Json::parse(sdk_json::Scene(v));
    EXPECT_EQ(scene["scene"], v);

    Json groups = Json::parse(sdk_json::PlayerGroups(v, v, v, v));
    EXPECT_EQ(Keys(groups), (std::vector<std::string>{"scene", "playerID", "createTime", "serverID"}));
    EXPECT_EQ(groups["serverID"], v);

    Json log = Json::parse(sdk_json::TargetExperimentalLog(v, v, v, v, v));
    EXPECT_EQ(Keys(log),
              (std::vector<std::string>{"expID", "playerID", "eventName", "eventValue", "trackingGroup"}));
    EXPECT_EQ(log["eventValue"], v);

    Json device = Json::parse(sdk_json::DeviceGroups(1, 2, v));
    EXPECT_EQ(device["uniqueKey"], v);
  }
}

TEST(SdkJson, CreateTimeNilIsSentAsZero) {
  // Only the exact spelling "nil" is replaced; "Nil" passes through unchanged.
  const std::pair<const char*, const char*> rows[] = {{"nil", "0"}, {"Nil", "Nil"}, {"0", "0"}, {"", ""},
                                                      {"1700000000", "1700000000"}};
  for (const auto& [given, sent] : rows)
    EXPECT_EQ(Json::parse(sdk_json::PlayerGroups("s", "p", given, "9"))["createTime"], sent) << given;
}

TEST(SdkJson, DeviceGroupsCarryTheArrayAsAString) {
  Json j = Json::parse(sdk_json::DeviceGroups(30, 70, "key"));
  EXPECT_EQ(Keys(j), (std::vector<std::string>{"groups", "uniqueKey"}));
  // The groups member is a JSON text inside a JSON string, so it takes a second parse. The type is
  // asserted first because get<std::string>() throws on any other kind.
  ASSERT_TRUE(j["groups"].is_string());
  Json groups = Json::parse(j["groups"].get<std::string>());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Keys(groups[0]), (std::vector<std::string>{"ratio", "group_key"}));
  EXPECT_EQ(groups[0]["ratio"], 30);
  EXPECT_EQ(groups[0]["group_key"], "A");
  EXPECT_EQ(groups[1]["ratio"], 70);
  EXPECT_EQ(groups[1]["group_key"], "B");
}

TEST(SdkJson, InvalidUtf8IsRefusedNotMangled) {
  // The bytes 0xFF and 0xFE can't occur in valid UTF-8, so there is no text they could be sent as.
  EXPECT_THROW(sdk_json::TpLogin("\xff\xfe"), std::invalid_argument);
}

// --- URI escaping of the JSON channels --------------------------------------------

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // One escape gives one byte: "%C3%A9" becomes C3 then A9, the two bytes of é. Skipping 2 here
    // plus the loop's own step passes all three characters of the escape.
    if (text[i] == '%') {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(UriEscape, EscapesEverythingButUnreservedCharacters) {
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {R"({"a":1})", "%7B%22a%22%3A1%7D"},
      {"a b+c/d?e&f=g%", "a%20b%2Bc%2Fd%3Fe%26f%3Dg%25"},
      {"!*'()", "%21%2A%27%28%29"},
      {"é", "%C3%A9"},
      {"🎮", "%F0%9F%8E%AE"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(vorn::EscapeUriData(in), out) << in;
}

// Long texts used to be escaped in pieces of 32765 characters; a character
// cut by a piece boundary must still come out whole.
TEST(UriEscape, TextsAroundThePieceLengthComeBackWhole) {
  // 65531 is 2 * 32765 + 1, so the second boundary is covered as well as the first.
  for (size_t length : {size_t{32764}, size_t{32765}, size_t{32766}, size_t{65531}}) {
    for (const std::string tail : {"", "é", "漢", "🎮"}) {
      for (size_t before : {size_t{0}, size_t{1}, size_t{2}}) {
        // The tail starts at byte length - before. With length 32765 and before 1, é fills bytes
        // 32764 and 32765, one on either side of the first boundary.
        std::string text(length - before, 'a');
        text += tail;
        text += std::string(before, 'b');
        const std::string escaped = vorn::EscapeUriData(text);
        EXPECT_EQ(Unescape(escaped), text) << length << " " << tail << " " << before;
        // A round trip alone would also pass if nothing were escaped, so the output alphabet is
        // checked separately.
        EXPECT_EQ(escaped.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
                  std::string::npos);
      }
    }
  }
}

}  // namespace
