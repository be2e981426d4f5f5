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

}  // namespace
