/*
 * Checks how ResModule names packages, finds downloaded files, reacts to low memory and takes part
 * in the start-up reset. Package names depend on the ABDirs setting and are remembered per path,
 * so a changed setting shows only after Clear. File lookups run against files written into the
 * fixture's temporary data folder, and refused names must leave an error in the log.
 */
#include "res/res_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/service_registry.h"
#include "core/vorn_conf.h"
#include "res/asset_bundle_loader.h"
#include "res/res_wiring.h"
#include "res/web_manager.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using vorn::ResModule;
using ResModuleTest = ResModuleFixture;

TEST_F(ResModuleTest, MapsResourcePathsToTheirPackages) {
  // Below a listed folder, files in a subfolder share that subfolder's package: a/b/c/d.png gives
  // a/b/c.bytes. A file directly in the listed folder, such as ui/a.png, or outside the listed
  // ones gets a package of its own, with its extension kept and its name in lower case.
  vorn::VornConf::Instance().ABDirs = {"ui", "a"};
  struct Case {
    std::string path;
    std::string package;
  } cases[] = {
      {"ui/icons/a.png", "ui/icons.bytes"},
      {"ui/icons/b.png", "ui/icons.bytes"},  // one folder, one package
      {"ui/a.png", "ui/a.png.bytes"},
      {"Models/Hero.png", "models/hero.png.bytes"},
      {"a/b/c/d.png", "a/b/c.bytes"},
      {"ui\\icons\\c.png", "ui\\icons.bytes"},
      {"x.png", "x.png.bytes"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResModule::GetBundleName(c.path), c.package) << c.path;
  // Remembered per path until Clear: a changed configuration is not seen.
  vorn::VornConf::Instance().ABDirs.clear();
  EXPECT_EQ(ResModule::GetBundleName("ui/icons/a.png"), "ui/icons.bytes");
  module->Clear();
  // Worked out anew with no folder listed, the same path now names a package of its own.
  EXPECT_EQ(ResModule::GetBundleName("ui/icons/a.png"), "ui/icons/a.png.bytes");

  // Folders and extension are dropped and the rest is put in lower case.
  EXPECT_EQ(ResModule::GetResName("UI/Icons/Hero.PNG"), "hero");
  // Four paths give two packages: the empty one is skipped and the repeated one is kept at its
  // first place.
  EXPECT_EQ(ResModule::GetABUrls({"ui/a.png", "", "ui/a.png", "b.png"}, false),
            (std::vector<std::string>{"ui/a.png.bytes", "b.png.bytes"}));
}

TEST_F(ResModuleTest, FindsDownloadedFilesAndRefusesPathsThatLeaveTheFolder) {
  dir.Write("data/Bundles/Android/ui/icons.bytes", "x");
  dir.Write("data/outside.bytes", "x");
  auto info = ResModule::GetResInfo("ui/icons.bytes", false, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PathType, vorn::PathType::InData);
  EXPECT_EQ(info->Url, (ResFolder() / "ui/icons.bytes").string());
  // The second argument asks for a URL, which is the plain path with the file protocol in front.
  auto fileUrl = ResModule::GetResInfo("ui/icons.bytes", true, false);
  ASSERT_TRUE(fileUrl);
  EXPECT_EQ(fileUrl->Url, vorn::VornDef::GetFileProtocol() + info->Url);

  EXPECT_FALSE(ResModule::GetResInfo("", false, false));
  EXPECT_TRUE(Logged(errors, "GetResInfo Url is Null."));
  // Names from manifests, markers and scripts: never opened outside.
  const std::string hostile[] = {"../outside.bytes", "ui/../../outside.bytes", "/etc/passwd",
                                 std::string("ui/icons.bytes\0x", 16), "ui\\..\\..\\outside.bytes", "c:x"};
  // The name with a NUL has the explicit length 14 + 1 + 1 = 16. Cut at the NUL it would be the
  // existing ui/icons.bytes, so it must be refused as a whole.
  for (const auto& name : hostile) {
    errors.clear();
    EXPECT_FALSE(ResModule::GetResInfo(name, false, false)) << name;
    EXPECT_FALSE(errors.empty()) << name;
  }
  EXPECT_FALSE(ResModule::GetResInfo("missing.bytes", false, false));
}

TEST_F(ResModuleTest, LowMemoryWarnsFlagsTheLoadersAndCallsTheScripts) {
  int called = 0;
  module->SetLowMemoryCallback([&] { ++called; });
  module->OnLowMemory();
  EXPECT_TRUE(vorn::AbstractLoader::IsLowMemory());
  EXPECT_TRUE(Logged(warnings, "OnLowMemory"));
  EXPECT_EQ(called, 1);
  module->Clear();  // the low-memory callback stays
  module->OnLowMemory();
  EXPECT_EQ(called, 2);
}

TEST_F(ResModuleTest, TheStartUpResetStepReleasesLoadersAndDownloads) {
  dir.Write("src/common/a.txt", "a");
  BuildPackages();
  auto loader = vorn::AssetBundleLoader::Loader("common.bytes", vorn::LoaderMode::Sync);
  ASSERT_TRUE(loader);
  (*loader)->Start();
  ASSERT_TRUE((*loader)->IsSuccess());
  vorn::WireWebManager();
  // Going through the slot, and not calling ResModule directly, also checks that the reset step is
  // registered there.
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::ResModule);
  EXPECT_TRUE((*loader)->IsDisposed());
  EXPECT_EQ(downloads->releases, 1);
}

}  // namespace
}  // namespace vorn_test
