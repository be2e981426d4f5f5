#include "core/wrap_vorn_app.h"

#include <gtest/gtest.h>

#include <string>

#include "core/vorn_app.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"

namespace {

class LuaVornAppTest : public ::testing::Test {
 protected:
  LuaVornAppTest() {
    engine.application().persistentDataPath = "/data/S";
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      last_error = e.message;
      return e.requested;
    });
    vorn::RegisterVornApp(state);
  }
  kiln::Engine engine;
  lbind::State state;
  std::string last_error;
};

TEST_F(LuaVornAppTest, ScriptsReadAndWriteTheFlags) {
  ASSERT_TRUE(state.DoString("VornApp.NeedRestart = true  VornApp.BatName = 'x.bat'  "
                             "VornApp.FrameRate = 40"));
  EXPECT_TRUE(vorn::VornApp::Flags().NeedRestart);
  EXPECT_EQ(vorn::VornApp::Flags().BatName, "x.bat");
  EXPECT_EQ(engine.application().targetFrameRate, 40);
  ASSERT_TRUE(state.DoString("network = VornApp.Network  pc = VornApp.IsKilnStandaloneOrAndroidOnPC()"));
  EXPECT_EQ(state.GetGlobal<int>("network"), 2);
  EXPECT_EQ(state.GetGlobal<bool>("pc"), false);
}

TEST_F(LuaVornAppTest, ReadOnlyValuesRefuseWrites) {
  EXPECT_FALSE(state.DoString("VornApp.NeedRefreshPos = true"));
  EXPECT_FALSE(state.DoString("VornApp.Network = 0"));
  EXPECT_FALSE(vorn::VornApp::Flags().NeedRefreshPos);
}

}  // namespace
