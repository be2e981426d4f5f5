#include "core/wrap_vorn_def.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln/engine.h"
#include "lbind/lbind.h"

namespace {

TEST(LuaVornDef, DefinitionsAreReadable) {
  kiln::Engine engine;
  engine.application().persistentDataPath = "/data/S";
  lbind::State state;
  vorn::RegisterVornDef(state);
  ASSERT_TRUE(state.DoString("ext = VornDef.ABExt  plat = VornDef.GetBuildPlatformName()  "
                             "sdk = VornDef.GetSdkLang()  res = VornDef.DataResPathNoFileProtocol  "
                             "arabic = VornDef.IsArabic"));
  EXPECT_EQ(state.GetGlobal<std::string>("ext"), ".bytes");
  EXPECT_EQ(state.GetGlobal<std::string>("plat"), "Android");
  EXPECT_EQ(state.GetGlobal<std::string>("sdk"), "en_EN");
  EXPECT_EQ(state.GetGlobal<std::string>("res"), "/data/S/Bundles/Android/");
  ASSERT_TRUE(state.DoString("assert(arabic == nil)"));
}

}  // namespace
