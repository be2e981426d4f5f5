#include "core/json_utils.h"

#include <gtest/gtest.h>

namespace {

using vorn::JsonUtils;

TEST(JsonUtils, DecodeGivesNoneForEmptyOrBrokenText) {
  EXPECT_FALSE(JsonUtils::Decode(""));
  EXPECT_FALSE(JsonUtils::Decode("{\"a\":"));
  EXPECT_FALSE(JsonUtils::Decode("nope"));
  // A NUL would otherwise end the text early and pass what came before it.
  EXPECT_FALSE(JsonUtils::Decode(std::string_view("{\"a\":1}\0junk", 12)));
  EXPECT_FALSE(JsonUtils::Decode(std::string_view("{\"a\":\"x\0\"}", 11)));
  EXPECT_FALSE(JsonUtils::Decode(std::string_view("\0", 1)));
  auto node = JsonUtils::Decode(R"({"b":1,"a":[true,null,"x"]})");
  ASSERT_TRUE(node);
  EXPECT_EQ((*node)["b"], 1);
}

TEST(JsonUtils, EncodeIsCompactAndKeepsMemberOrder) {
  auto node = JsonUtils::Decode(R"({ "z" : 1, "a" : { "k" : "v" } })");
  ASSERT_TRUE(node);
  EXPECT_EQ(JsonUtils::Encode(*node), R"({"z":1,"a":{"k":"v"}})");
}

}  // namespace
