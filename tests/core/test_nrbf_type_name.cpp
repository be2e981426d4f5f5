#include "core/nrbf_type_name.h"

#include <gtest/gtest.h>

namespace {

TEST(NrbfTypeName, StripsAssemblyQualifications) {
  const std::string dict = "System.Collections.Generic.Dictionary`2[[System.String],[System.Object]]";
  const std::pair<std::string, std::string> cases[] = {
      {"System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
       "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
       "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]",
       dict},
      {"System.Collections.Generic.Dictionary`2[[System.String, System.Private.CoreLib, "
       "Version=8.0.0.0, Culture=neutral],[System.Object, System.Private.CoreLib]]",
       dict},
      {"System.Collections.Generic.Dictionary`2[System.String,System.Object]", dict},
      {"System.Collections.Generic.Dictionary`2[System.String, System.Object]", dict},
      {"System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[System.Object, "
       "mscorlib]][]",
       "System.Collections.Generic.KeyValuePair`2[[System.String],[System.Object]][]"},
      {"A`1[[B`1[[C, asm]], asm]]", "A`1[[B`1[[C]]]]"},
      {"System.Int32[,]", "System.Int32[,]"},
      {"Game.Prefs, Assembly-CSharp", "Game.Prefs"},
      {"Plain", "Plain"},
      {"Broken`1[[System.String, mscorlib", "Broken`1[[System.String, mscorlib"},
      {"", ""},
  };
  for (const auto& [input, want] : cases) EXPECT_EQ(vorn::nrbf::StripAssemblyNames(input), want) << input;
}

// A stored name chooses its own depth: 770 KB of brackets once overflowed
// the stack at every start. Names past what real types use stay unchanged.
TEST(NrbfTypeName, NamesNestedOrLongerThanRealOnesStayUnchanged) {
  auto nested = [](size_t depth, bool qualified) {
    std::string name;
    for (size_t i = 0; i < depth; ++i) name += qualified ? "A`1[[" : "A[";
    name += "A";
    for (size_t i = 0; i < depth; ++i) name += qualified ? ", asm]]" : "]";
    return name;
  };
  auto stripped = [](size_t depth) {
    std::string name;
    for (size_t i = 0; i < depth; ++i) name += "A`1[[";
    return name + "A" + std::string(depth * 2, ']');
  };
  EXPECT_EQ(vorn::nrbf::StripAssemblyNames(nested(8, true)), stripped(8)) << "real depths still parse";
  const std::string cases[] = {
      nested(256 * 1024, false),
      nested(256 * 1024, true),
      nested(100, true),
      "A`1[[" + std::string(5000, 'B') + ", asm]]",
  };
  for (const std::string& name : cases)
    EXPECT_EQ(vorn::nrbf::StripAssemblyNames(name), name) << name.substr(0, 40);
}

}  // namespace
