#include "startup_wiring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/vorn_app.h"
#include "host.h"
#include "kiln/rendering.h"
#include "platform/vorn_sdk.h"
#include "quarl/ui_camera.h"
#include "support/temp_dir.h"

namespace {

// The start-up scene runs the real application object: its stages reach
// the daily log file in the data folder.
TEST(StartupWiring, HostRunsTheApplicationObjectAndWritesTheLogFile) {
  vorn_test::TempDir dir;
  dir.Write("product/config.json", "{}");
  vorn_host::HostOptions options;
  options.product = dir / "product";
  options.data = dir / "data";
  options.fps = 1000;
  options.frames = 3;
  vorn_host::Host host(options);
  const kiln::Expected<void> prepared = host.Prepare();
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(host.Run(), 3);
  host.engine().MakeCurrent();
  ASSERT_NE(vorn::VornApp::Instance(), nullptr);
  EXPECT_NE(vorn::VornSDK::Instance(), nullptr);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data" / "Logs")) {
    log += vorn_test::TempDir::Read(entry.path());
  }
  EXPECT_NE(log.find("] -- VornApp.InitStreamPrefsABStart\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\"stageDesc\":\"LuaManager will run\""), std::string::npos);
  // The UI camera's start-up step exists: it ran and enabled the camera.
  EXPECT_EQ(log.find("SetChildCameraActive not provided"), std::string::npos) << log;
  kiln::GameObject* ui_root = host.engine().FindWithTag("LQuarl");
  ASSERT_NE(ui_root, nullptr);
  auto* camera = dynamic_cast<kiln::Camera*>(ui_root->GetComponentInChildren("Camera"));
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->enabled());
  EXPECT_NE(quarl::UICamera::current(), nullptr);
}

}  // namespace
