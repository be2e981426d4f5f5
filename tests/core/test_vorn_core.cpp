#include "core/vorn_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_wiring.h"
#include "core/service_registry.h"
#include "core/vorn_app.h"
#include "core/vorn_conf.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_utils.h"
#include "kiln/render_settings.h"
#include "quarl/ui_root.h"
#include "vorn_core_fixture.h"

namespace {

using vorn::ServiceRegistry;
using vorn::VornCore;
using vorn_test::VersionList;

class CoreService : public vorn_test::VornCoreFixture {
 protected:
  class RecordingResources final : public vorn::ResourceCalls {
   public:
    explicit RecordingResources(std::vector<std::string>& calls) : calls_(calls) {}
    void ReloadManifest() override {
      // The configuration is read after the manifest.
      calls_.push_back("ReloadManifest name=" + vorn::VornConf::Instance().Name);
    }

   private:
    std::vector<std::string>& calls_;
  };

  CoreService() {
    vorn::WireCore(engine);
    ServiceRegistry::Instance().SetResources(std::make_unique<RecordingResources>(calls));
    core = &engine.CreateGameObject("Core").AddComponent<VornCore>();
  }

  VornCore* core = nullptr;
  std::vector<std::string> calls;
};

TEST_F(CoreService, ResetSetsTheEngineUpAndEmptiesTheCaches) {
  vorn::VornCoreCache::Instance().GameLang = "de_de";
  vorn::VornCoreCache::Instance().DeviceID2Long = 7;
  engine.application().targetFrameRate = 60;
  ServiceRegistry::Instance().RunReset(vorn::ResetSlot::VornCore);
  EXPECT_EQ(VornCore::FrameRate(), 30);
  EXPECT_EQ(vorn::VornCoreCache::Instance().GameLang, "");
  EXPECT_EQ(vorn::VornCoreCache::Instance().DeviceID2Long, 0);
  EXPECT_EQ(engine.application().backgroundLoadingPriority, kiln::ThreadPriority::Low);
  EXPECT_EQ(engine.screen().sleepTimeout, kiln::Screen::kNeverSleep);
  const auto& render = kiln::RenderSettings::Of(engine);
  EXPECT_FALSE(render.fog);
  EXPECT_EQ(render.ambientMode, kiln::AmbientMode::Flat);
  EXPECT_FLOAT_EQ(render.ambientSkyColor.g, 0.6f);
  EXPECT_FLOAT_EQ(render.ambientSkyColor.a, 1.0f);
}

TEST_F(CoreService, RunChecksReloadsConfiguresAndRecords) {
  Put(Res("config.json"), R"({"name":"downloaded","support_langs":["en_us","ar_sa"]})");
  PutPackageList(VersionList({{"a.bytes", "1", 4}}));
  Put(Res("a.bytes"), "old");
  store().SetString("__version__", "1.0.0", true);
  prefs().SetString("Drelm.Lang", "ar_sa");
  vorn::VornApp::Flags().IsNewPackage = false;

  ServiceRegistry::Instance().RunRun(vorn::RunSlot::VornCore);

  EXPECT_FALSE(Exists(Res("a.bytes")));
  EXPECT_EQ(store().GetString("__version__"), "1.3.0");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "ReloadManifest name=");
  EXPECT_EQ(vorn::VornConf::Instance().Name, "downloaded");
  EXPECT_EQ(vorn::VornUtils::GetGameLang(), "ar_sa");
  EXPECT_TRUE(VornCore::IsArabic());
  EXPECT_FALSE(vorn::VornUtils::DeviceInfo().empty());
}

// Whatever the package check throws, the steps after it still run.
TEST_F(CoreService, AFailingStepDoesNotStopTheRun) {
  vorn::VornApp::Flags().IsNewPackage = false;
  store().SetInt("__version__", 5);  // reading it as text throws
  Put(Res("config.json"), R"({"name":"after"})");
  core->Run();
  EXPECT_FALSE(errors.Containing("CheckPkgUpdate failed").empty());
  EXPECT_EQ(vorn::VornConf::Instance().Name, "after");
  EXPECT_FALSE(vorn::VornUtils::DeviceInfo().empty());
}

TEST_F(CoreService, RightToLeftFlag) {
  struct Case {
    const char* lang;
    int forced;
    bool arabic;
  } cases[] = {{"en_us", 0, false}, {"ar_sa", 0, true}, {"en_us", 1, true}, {"en_us", -1, false}};
  Put(Res("config.json"), R"({"support_langs":["en_us","ar_sa"]})");
  core->InitEngineConfig();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.forced));
    vorn::VornCoreCache::Instance().Reset();
    prefs().SetString("Drelm.Lang", c.lang);
    prefs().SetInt("__is_arabic__", c.forced);
    core->CheckArabic();
    EXPECT_EQ(VornCore::IsArabic(), c.arabic);
  }
}

TEST_F(CoreService, LoadingRootsAreFoundOnceTheyExistAndKept) {
  EXPECT_EQ(core->loadingUIRoot(), nullptr);
  EXPECT_EQ(core->loading3DUIRoot(), nullptr);
  auto& ui = engine.CreateGameObject("LoadingUI");
  ui.set_tag("LQuarl");
  auto& root = ui.AddComponent<quarl::UIRoot>();
  root.ignoreScreenSizeScaling = true;
  auto& ui3d = engine.CreateGameObject("Loading3DUI");
  ui3d.set_tag("LQuarl3D");
  auto& root3d = ui3d.AddComponent<quarl::UIRoot>();
  root3d.ignoreScreenSizeScaling = true;

  EXPECT_EQ(core->loadingUIRoot(), &root);
  EXPECT_FALSE(root.ignoreScreenSizeScaling);
  EXPECT_EQ(core->loading3DUIRoot(), &root3d);
  EXPECT_TRUE(root3d.ignoreScreenSizeScaling);
  // Kept: a later read does not clear a flag set since.
  root.ignoreScreenSizeScaling = true;
  ui.SetActive(false);
  EXPECT_EQ(core->loadingUIRoot(), &root);
  EXPECT_TRUE(root.ignoreScreenSizeScaling);
  // A destroyed root is looked up again.
  engine.DestroyImmediate(&ui3d);
  EXPECT_EQ(core->loading3DUIRoot(), nullptr);
}

TEST_F(CoreService, AstcNeedsAllSixBlockSizes) {
  EXPECT_TRUE(VornCore::IsSupportASTC());
  engine.systemInfo().unsupportedTextureFormats = {53};  // 12x12
  EXPECT_FALSE(VornCore::IsSupportASTC());
}

TEST_F(CoreService, WithoutTheComponentTheSlotsDoNothing) {
  engine.DestroyImmediate(&core->gameObject());
  EXPECT_EQ(VornCore::Instance(), nullptr);
  engine.application().targetFrameRate = 60;
  ServiceRegistry::Instance().RunReset(vorn::ResetSlot::VornCore);
  ServiceRegistry::Instance().RunRun(vorn::RunSlot::VornCore);
  EXPECT_EQ(VornCore::FrameRate(), 60);
  EXPECT_FALSE(VornCore::IsArabic());
}

}  // namespace
