#include "core/version_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vorn::ParseVersionList;
using vorn::VersionEntry;

TEST(VersionList, HostileTextsAreRefusedWithAReason) {
  const std::string deep(100000, '[');
  struct Case {
    std::string name, text;
  } cases[] = {
      {"empty", ""},
      {"garbage", "\x01\x02garbage"},
      {"NUL inside", std::string("{\"resources\":[]\0}", 18)},
      {"an array", "[]"},
      {"no resources", "{\"other\":[]}"},
      {"resources not an array", "{\"resources\":{}}"},
      {"truncated", "{\"resources\":[{\"path\":\"a\""},
      {"deep nesting", deep},
  };
  for (const auto& c : cases) {
    auto parsed = ParseVersionList(c.text);
    EXPECT_FALSE(parsed) << c.name;
    EXPECT_FALSE(parsed.error().empty()) << c.name;
  }
}

TEST(VersionList, EntriesThatAreNotObjectsAreSkipped) {
  auto parsed = ParseVersionList(R"({"resources":[1,"x",null,{"path":"a"},[],{"path":"b"}]})");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[1].path(), "b");
}

TEST(VersionEntry, MembersOfTheWrongKindReadAsAbsent) {
  VersionEntry entry(VersionEntry::Node::parse(
      R"({"path":7,"md5":["x"],"type":"3","size":18446744073709551615,"res":"name"})"));
  EXPECT_EQ(entry.path(), "");
  EXPECT_EQ(entry.md5(), "");
  EXPECT_EQ(entry.type(), 3);
  EXPECT_EQ(entry.size(), std::nullopt);
  EXPECT_EQ(entry.res(), "name");
  VersionEntry text_type(VersionEntry::Node::parse(R"({"type":"3x"})"));
  EXPECT_EQ(text_type.type(), std::nullopt);
}

TEST(VersionEntry, UnknownMembersSurviveAndVersionIsSet) {
  VersionEntry entry(VersionEntry::Node::parse(R"({"z":1,"path":"p","version":"0.1","a":{"b":[1,2]}})"));
  entry.SetVersion("2.0");
  EXPECT_EQ(entry.ToText(), R"({"z":1,"path":"p","version":"2.0","a":{"b":[1,2]}})");
}

TEST(VersionEntry, InvalidUtf8IsReplacedWhenWritten) {
  VersionEntry::Node node = {{"path", std::string("a\xff")}};
  VersionEntry entry(node);
  EXPECT_EQ(entry.ToText(), "{\"path\":\"a\xEF\xBF\xBD\"}");
}

TEST(LazyRecordKey, OnlyLazyTypesWithAPath) {
  struct Case {
    const char* json;
    std::optional<std::string> key;
  } cases[] = {
      {R"({"path":"a","type":2})", "__lazy_lua_download__a"},
      {R"({"path":"a","type":3})", "__lazy_lz4_download__a"},
      {R"({"path":"a","type":4})", "__lazy_web_download__a"},
      {R"({"path":"a","type":0})", std::nullopt},
      {R"({"path":"a","type":5})", std::nullopt},
      {R"({"path":"a"})", std::nullopt},
      {R"({"path":"","type":4})", std::nullopt},
      {R"({"type":4})", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vorn::LazyRecordKey(VersionEntry(VersionEntry::Node::parse(c.json))), c.key) << c.json;
}

}  // namespace
