#include "core/wrap_string_mapping_data.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_mapping_data.h"
#include "vorn_co_lua_fixture.h"

namespace {

using vorn::StringMappingData;

class LuaStringMappingDataTest : public ::testing::Test, public vorn_test::VornCoLuaFixture {};

TEST_F(LuaStringMappingDataTest, ScriptsAddAndLookUpByIndex) {
  RunLua(R"(
    StringMappingData.AddLuaCacheString("a")
    StringMappingData.AddLuaCacheString("b")
    StringMappingData.AddLuaCacheString("a")
    got = {}
    for i = -1, 3 do got[#got + 1] = "[" .. StringMappingData.GetLuaCacheString(i) .. "]" end
    seen = table.concat(got)
  )");
  EXPECT_EQ(Global<std::string>("seen"), "[][a][b][a][]");
  EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "b");
}

TEST_F(LuaStringMappingDataTest, ResetAndClearFromScripts) {
  for (const char* empty : {"StringMappingData.Reset()", "StringMappingData.ClearLuaCacheString()"}) {
    RunLua(std::string("StringMappingData.AddLuaCacheString('a') ") + empty +
        " StringMappingData.AddLuaCacheString('c') first = StringMappingData.GetLuaCacheString(0)");
    EXPECT_EQ(Global<std::string>("first"), "c") << empty;
    EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "") << empty;
    StringMappingData::Reset();
  }
}

TEST_F(LuaStringMappingDataTest, TheListReadsAsATableAndWritesFromOne) {
  StringMappingData::AddLuaCacheString("a");
  StringMappingData::AddLuaCacheString("");
  RunLua(R"(
    local list = StringMappingData.luaCacheStrings
    read = #list .. ":" .. list[1] .. "|" .. list[2]
    StringMappingData.luaCacheStrings = {"x", "y", "z"}
  )");
  EXPECT_EQ(Global<std::string>("read"), "2:a|");
  EXPECT_EQ(StringMappingData::luaCacheStrings(), (std::vector<std::string>{"x", "y", "z"}));
  RunLua("StringMappingData.luaCacheStrings = {}");
  EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "");
}

// Every index into the table names something in native code; a half-
// written or mistyped list would make those lookups silently wrong.
TEST_F(LuaStringMappingDataTest, WritingAnythingButAListOfStringsFailsAndKeepsTheList) {
  for (const char* value : {"nil", "5", "'a'", "function() end", "{1, 2}", "{'a', 5}",
                            "{a = 'x'}", "{[1] = 'a', [3] = 'c'}", "{[0] = 'z'}", "{'a', [1.5] = 'q'}",
                            "{'a', nil, 'c'}", "{'a', 'b', x = 'c'}"}) {
    StringMappingData::set_luaCacheStrings({"keep", "these"});
    auto error = ErrorOf(std::string("StringMappingData.luaCacheStrings = ") + value);
    EXPECT_TRUE(error.has_value()) << value;
    EXPECT_EQ(StringMappingData::luaCacheStrings(), (std::vector<std::string>{"keep", "these"})) << value;
  }
}

TEST_F(LuaStringMappingDataTest, BadIndicesRaiseLuaErrors) {
  for (const char* call : {"StringMappingData.GetLuaCacheString(1.5)", "StringMappingData.GetLuaCacheString('0')",
                           "StringMappingData.AddLuaCacheString(7)", "StringMappingData.AddLuaCacheString(nil)"}) {
    EXPECT_TRUE(ErrorOf(call).has_value()) << call;
  }
}

TEST_F(LuaStringMappingDataTest, ScriptsCanMakeAnObjectWithoutState) {
  RunLua("a = StringMappingData.New() b = StringMappingData() made = a ~= nil and b ~= nil");
  EXPECT_EQ(Global<bool>("made"), true);
}

}  // namespace
