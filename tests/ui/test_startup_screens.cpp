/*
 * Runs the application's start with real screens and fake native and Lua sides, writing everything
 * into a single log to check the order. The fakes add their lines while a frame runs; screen
 * changes are added by Watch after it. A start call can therefore stand before the opening of a
 * screen from the same frame. Tests set the language, configuration or templates first, then call
 * Launch and compare the log.
 */
#include "ui/ui_wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/service_registry.h"
#include "core/vorn_app.h"
#include "core/vorn_conf.h"
#include "ui/screen_fixture.h"
#include "ui/ui_manager.h"
#include "support/temp_dir.h"

namespace vorn_test {
namespace {

using Calls = std::vector<std::string>;

// The application's start-up with the UI layer's own screens: one call log
// of funnel stages, screens opening and closing, and the start of Lua.
class StartupScreens : public ScreenFixture {
 protected:
  class Bridge final : public vorn::BridgeCalls {
   public:
    explicit Bridge(StartupScreens& test) : test_(test) {}
    // Read through the fixture at the time of the call, so a test can change the language up to
    // the moment it launches.
    std::string GetDeviceLang() override { return test_.device_lang; }
    void LogGameLoginEvent(const std::string&, int stage, const std::string&) override {
      test_.Note("stage " + std::to_string(stage));
    }

   private:
    StartupScreens& test_;
  };
  class LuaHost final : public vorn::LuaHostCalls {
   public:
    explicit LuaHost(StartupScreens& test) : test_(test) {}
    void StartInit() override { test_.Note("StartLua"); }

   private:
    StartupScreens& test_;
  };

  // Wires the UI and registers templates before any test can launch. Reset and run slots all get
  // empty functions, so steps outside the UI do nothing and add nothing to the log.
  StartupScreens() {
    engine.application().persistentDataPath = dir.path().string();
    vorn::WireUiApis();
    vorn::UiResourceObjects::Set(engine, templates);
    auto& registry = vorn::ServiceRegistry::Instance();
    for (int i = 0; i < static_cast<int>(vorn::ResetSlot::kCount); ++i)
      registry.SetReset(static_cast<vorn::ResetSlot>(i), [] {});
    for (int i = 0; i < static_cast<int>(vorn::RunSlot::kCount); ++i)
      registry.SetRun(static_cast<vorn::RunSlot>(i), [] {});
    registry.SetBridge(std::make_unique<Bridge>(*this));
    registry.SetLuaHost(std::make_unique<LuaHost>(*this));
    for (const char* name : {"ui_splash", "ui_ko_inform", "ui_loading"}) AddTemplate(name, PanelTemplate(name));
  }

  void Note(const std::string& what) { calls.push_back(what); }
  // Writes each screen's opening and closing as the frames go by.
  void Watch() {
    // Compares each screen with its last seen state and notes only changes. A screen that opens
    // and closes inside one frame leaves no line. Several changes in one frame are noted in this
    // list's order, not the order they happened in.
    for (const char* name : {"ui_splash", "ui_ko_inform", "ui_loading"}) {
      const bool open = vorn::UIManager::IsOpen(name);
      if (open != shown[name]) Note(std::string(open ? "open " : "closed ") + name);
      shown[name] = open;
    }
  }
  void Launch() {
    engine.CreateGameObject("VornApp").AddComponent<vorn::VornApp>();
    // A fixed number of frames, long enough for the start to run its course; there is no early
    // exit.
    for (int i = 0; i < 100; ++i) {
      Frame();
      Watch();
    }
  }
  // Drops the stages with negative numbers and keeps everything else in order, including the
  // positive stages and StartLua.
  Calls Screens() const {
    Calls out;
    for (const auto& c : calls)
      if (c.rfind("stage -", 0) != 0) out.push_back(c);
    return out;
  }

  TempDir dir;
  std::string device_lang = "en_us";
  Calls calls;
  std::map<std::string, bool> shown;
};

TEST_F(StartupScreens, SplashThenLoadingThenLua) {
  Launch();
  // The splash (stage 2) opens and closes within the first frame.
  EXPECT_EQ(Screens(), (Calls{"stage 1", "stage 2", "stage 4", "stage 5", "StartLua", "open ui_loading"}));
  EXPECT_EQ(shown["ui_splash"], false);
  EXPECT_TRUE(vorn::UIManager::IsOpen("ui_loading"));
}

TEST_F(StartupScreens, TheKoreanNoticeComesBetween) {
  // The language must be among the supported ones as well as being the device's language, so both
  // are set before Launch.
  vorn::VornConf::Instance().InitConfig(R"({"support_langs": ["en_us", "ko_kr"]})");
  device_lang = "ko_kr";
  Launch();
  // The notice comes before ui_loading in Watch's list, so its closing would be noted first if
  // both changed in one frame. Finding it last shows that the notice stays until a later frame
  // than the one that opens the loading screen.
  EXPECT_EQ(Screens(), (Calls{"stage 1", "stage 2", "stage 3", "open ui_ko_inform", "stage 4", "stage 5", "StartLua",
                              "open ui_loading", "closed ui_ko_inform"}));
  EXPECT_FALSE(vorn::UIManager::IsOpen("ui_splash"));
}

TEST_F(StartupScreens, MissingScreensDoNotStopTheStartUp) {
  // Replaces the templates registered by the fixture with null, so none of the three screens can
  // be built. Stages 2 and 3 then drop out, but 4, 5 and the Lua start must still come.
  for (const char* name : {"ui_splash", "ui_ko_inform", "ui_loading"}) AddTemplate(name, nullptr);
  vorn::VornConf::Instance().InitConfig(R"({"support_langs": ["en_us", "ko_kr"]})");
  device_lang = "ko_kr";
  Launch();
  EXPECT_EQ(Screens(), (Calls{"stage 1", "stage 4", "stage 5", "StartLua"}));
}

}  // namespace
}  // namespace vorn_test
