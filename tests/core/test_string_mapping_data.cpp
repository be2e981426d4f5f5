#include "core/string_mapping_data.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kiln/engine.h"

namespace {

using vorn::StringMappingData;

TEST(StringMappingData, IndicesInAndOutOfRange) {
  kiln::Engine engine;
  StringMappingData::AddLuaCacheString("a");
  StringMappingData::AddLuaCacheString("b");
  StringMappingData::AddLuaCacheString("a");
  struct Case {
    int index;
    std::string_view expected;
  };
  for (const Case& c : {Case{0, "a"}, Case{1, "b"}, Case{2, "a"}, Case{3, ""}, Case{-1, ""},
                        Case{1 << 30, ""}, Case{-(1 << 30), ""}}) {
    EXPECT_EQ(StringMappingData::GetLuaCacheString(c.index), c.expected) << "index " << c.index;
  }
}

TEST(StringMappingData, EmptyStringsAndDuplicatesTakeTheirOwnIndex) {
  kiln::Engine engine;
  StringMappingData::AddLuaCacheString("");
  StringMappingData::AddLuaCacheString("x");
  StringMappingData::AddLuaCacheString("");
  EXPECT_EQ(StringMappingData::luaCacheStrings(), (std::vector<std::string>{"", "x", ""}));
  EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "x");
}

TEST(StringMappingData, ResetAndClearEmptyTheListAndIndicesStartAgainAtZero) {
  for (auto empty : {&StringMappingData::Reset, &StringMappingData::ClearLuaCacheString}) {
    kiln::Engine engine;
    StringMappingData::AddLuaCacheString("a");
    StringMappingData::AddLuaCacheString("b");
    empty();
    EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "");
    EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "");
    StringMappingData::AddLuaCacheString("c");
    EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "c");
    EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "");
  }
}

// Lookups run every frame: they hand out the stored text, and that text
// must not move when later strings are added (short strings would with a
// vector).
TEST(StringMappingData, LookupIsAViewThatSurvivesLaterAdditions) {
  kiln::Engine engine;
  StringMappingData::AddLuaCacheString("short");
  std::string_view first = StringMappingData::GetLuaCacheString(0);
  EXPECT_EQ(first.data(), StringMappingData::GetLuaCacheString(0).data());
  for (int i = 0; i < 1000; ++i) StringMappingData::AddLuaCacheString("s" + std::to_string(i));
  EXPECT_EQ(first.data(), StringMappingData::GetLuaCacheString(0).data());
  EXPECT_EQ(first, "short");
}

TEST(StringMappingData, WritingTheListReplacesIt) {
  kiln::Engine engine;
  StringMappingData::AddLuaCacheString("old");
  StringMappingData::set_luaCacheStrings({"p", "q"});
  EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "p");
  EXPECT_EQ(StringMappingData::GetLuaCacheString(1), "q");
  EXPECT_EQ(StringMappingData::GetLuaCacheString(2), "");
}

TEST(StringMappingData, EachEngineHasItsOwnList) {
  {
    kiln::Engine engine;
    StringMappingData::AddLuaCacheString("left behind");
  }
  kiln::Engine engine;
  EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "");
}

}  // namespace
