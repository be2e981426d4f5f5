#include "core/vorn_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/service_registry.h"
#include "core/stream_prefs.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using vorn::ResetSlot;
using vorn::RunSlot;
using vorn::ServiceRegistry;
using vorn::VornApp;
using Calls = std::vector<std::string>;

// Every slot of the registry, every screen and the start of Lua record
// their names in one ordered call log; the bridge records the experiment
// and the funnel.
class VornAppTest : public ::testing::Test {
 protected:
  class RecordingBridge final : public vorn::BridgeCalls {
   public:
    explicit RecordingBridge(VornAppTest& test) : test_(test) {}
    bool Ready() override { return test_.bridge_ready; }
    std::string GetDeviceGroups(int a, int b, const std::string& experiment) override {
      test_.calls.push_back("GetDeviceGroups " + std::to_string(a) + " " + std::to_string(b) + " " + experiment);
      return test_.group;
    }
    void UploadTargetExperimentalLog(const std::string& experiment, const std::string& player,
                                     const std::string& event, const std::string& value,
                                     const std::string& g) override {
      test_.calls.push_back("Upload " + experiment + "|" + player + "|" + event + "|" + value + "|" + g);
    }
    int GetAppMaxWidth() override { return test_.max_width; }
    int GetAppMaxHeight() override { return test_.max_height; }
    void LogGameLoginEvent(const std::string& text, int stage, const std::string& v) override {
      test_.calls.push_back("stage " + std::to_string(stage));
      EXPECT_EQ(v, "1.2.3");
      test_.funnel_texts.push_back(text);
    }
    std::string GetDeviceLang() override { return test_.device_lang; }
    std::string ReadSDCardFile(const std::string&) override { return {}; }
    std::string CallAndroidSDKResultFunc(const std::string& method, const std::string&) override {
      return method == "isGooglePlayGamesOnPC" && test_.play_games_on_pc ? "1" : "0";
    }

   private:
    VornAppTest& test_;
  };

  class RecordingScreens final : public vorn::ScreenCalls {
   public:
    explicit RecordingScreens(VornAppTest& test) : test_(test) {}
    void ShowSplash(Done done) override {
      test_.calls.push_back("ShowSplash");
      test_.splash_done = std::move(done);
    }
    void ShowKoInform(Done done) override {
      test_.calls.push_back("ShowKoInform");
      test_.ko_done = std::move(done);
    }
    void ShowLoading() override { test_.calls.push_back("ShowLoading"); }
    void CloseAll() override { test_.calls.push_back("CloseAll"); }

   private:
    VornAppTest& test_;
  };

  class RecordingLuaHost final : public vorn::LuaHostCalls {
   public:
    explicit RecordingLuaHost(VornAppTest& test) : test_(test) {}
    void StartInit() override { test_.calls.push_back("StartLua"); }

   private:
    VornAppTest& test_;
  };

  explicit VornAppTest(kiln::PlatformProfile profile = kiln::PlatformProfile::Android)
      : engine(kiln::EngineOptions{profile}) {
    engine.application().persistentDataPath = dir.path().string();
    engine.application().version = "1.2.3";
    auto& registry = ServiceRegistry::Instance();
    for (int i = 0; i < static_cast<int>(ResetSlot::kCount); ++i) {
      auto slot = static_cast<ResetSlot>(i);
      registry.SetReset(slot, [this, slot] { calls.emplace_back(ServiceRegistry::NameOf(slot)); });
    }
    for (int i = 0; i < static_cast<int>(RunSlot::kCount); ++i) {
      auto slot = static_cast<RunSlot>(i);
      registry.SetRun(slot, [this, slot] { calls.emplace_back(ServiceRegistry::NameOf(slot)); });
    }
    registry.SetBridge(std::make_unique<RecordingBridge>(*this));
    registry.SetScreens(std::make_unique<RecordingScreens>(*this));
    registry.SetLuaHost(std::make_unique<RecordingLuaHost>(*this));
  }

  VornApp& Launch() {
    auto& go = engine.CreateGameObject("VornApp");
    app = &go.AddComponent<VornApp>();
    Step();
    return *app;
  }
  void Step() { engine.step(1.0 / 30); }
  bool Logged(std::string_view text) const { return engine_log.Contains(text); }
  static Calls ResetNames() {
    Calls out;
    for (int i = 0; i < static_cast<int>(ResetSlot::kCount); ++i)
      out.emplace_back(ServiceRegistry::NameOf(static_cast<ResetSlot>(i)));
    return out;
  }
  static Calls RunNamesWithCoreStage() {
    Calls out;
    for (int i = 0; i < static_cast<int>(RunSlot::kCount); ++i) {
      out.emplace_back(ServiceRegistry::NameOf(static_cast<RunSlot>(i)));
      if (static_cast<RunSlot>(i) == RunSlot::VornCore) out.push_back("stage -5");
    }
    return out;
  }
  static Calls Join(std::initializer_list<Calls> parts) {
    Calls out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  vorn_test::TempDir dir;
  kiln::Engine engine;
  VornApp* app = nullptr;
  Calls calls;
  std::vector<std::string> funnel_texts;
  vorn_test::LogCapture engine_log{engine};
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
  std::string group = "A";
  std::string device_lang = "en_us";
  bool bridge_ready = false;
  bool play_games_on_pc = false;
  int max_width = 1920;
  int max_height = 1080;
  ServiceRegistry::Done splash_done;
  ServiceRegistry::Done ko_done;
};

TEST_F(VornAppTest, FirstStartOnAPhoneRunsEveryStepInOrder) {
  Launch();
  Calls expected = Join({{"stage -14", "stage -10", "GetDeviceGroups 90 10 9arei",
                          "Upload 9arei||participation||A", "stage -8", "stage -7"},
                         ResetNames(),
                         RunNamesWithCoreStage(),
                         {"stage -3", "stage 1", "ShowSplash"}});
  EXPECT_EQ(calls, expected);
  calls.clear();
  ASSERT_TRUE(splash_done);
  splash_done();
  EXPECT_EQ(calls, (Calls{"stage 4", "ShowLoading", "stage 5", "StartLua"}));
  EXPECT_TRUE(Logged("init stream pref A"));
  EXPECT_TRUE(VornApp::Flags().IsNewPackage);
  EXPECT_FALSE(engine.screen().fullScreen);
  EXPECT_TRUE(engine.screen().requests.empty());  // a phone sets no window
  EXPECT_TRUE(vorn::VornLog::IsLogFile());
  EXPECT_EQ(vorn::VornDef::RelativeResPath(), "Bundles/Android/");
}

TEST_F(VornAppTest, KoreanNoticeComesBetweenSplashAndLoading) {
  vorn::VornConf::Instance().InitConfig(R"({"support_langs": ["en_us", "ko_kr"]})");
  device_lang = "ko_kr";
  group = "B";
  Launch();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stage -9"), calls.end());
  calls.clear();
  splash_done();
  EXPECT_EQ(calls, (Calls{"ShowKoInform"}));
  calls.clear();
  ko_done();
  ko_done();  // a screen that reports twice does not start Lua twice
  EXPECT_EQ(calls, (Calls{"stage 4", "ShowLoading", "stage 5", "StartLua"}));
}

TEST_F(VornAppTest, NoFunnelStagesOnceAVersionIsStored) {
  engine.prefs().SetString("__version__", "1.0.0");
  Launch();
  splash_done();
  for (const auto& c : calls) EXPECT_EQ(c.rfind("stage", 0), std::string::npos) << c;
  EXPECT_FALSE(VornApp::Flags().IsNewPackage);
}

TEST_F(VornAppTest, FullStagesCarryTheDeviceSummary) {
  Launch();
  ASSERT_GE(funnel_texts.size(), 2u);
  EXPECT_EQ(funnel_texts[0], "VornApp.Start");
  auto run = std::find(calls.begin(), calls.end(), "stage 1") - calls.begin();
  // Only stages recorded: the index among stage entries.
  size_t stage_index = static_cast<size_t>(
      std::count_if(calls.begin(), calls.begin() + run, [](const std::string& c) { return c.rfind("stage", 0) == 0; }));
  std::string text = funnel_texts.at(stage_index);
  EXPECT_EQ(text.rfind("{\"operatingSystem\":", 0), 0u) << text;
  EXPECT_NE(text.find("\"dpi\":320"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\"stageDesc\":\"VornApp.Run\"}")) << text;
}

TEST_F(VornAppTest, EmptySlotsAreSkippedAndLuaIsStillReached) {
  auto& registry = ServiceRegistry::Instance();
  registry.SetRun(RunSlot::ShaderCache, nullptr);
  registry.SetReset(ResetSlot::VornCo, nullptr);
  registry.SetScreens(nullptr);
  Launch();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartLua"), 1);
  EXPECT_TRUE(Logged("[ServiceRegistry] ShaderCache.Initialize not provided, skipped"));
  EXPECT_TRUE(Logged("[ServiceRegistry] VornCo.Reset not provided, skipped"));
  EXPECT_TRUE(Logged("[ServiceRegistry] UIManager.ShowSplash not provided, skipped"));
  EXPECT_TRUE(Logged("[ServiceRegistry] UIManager.ShowLoading not provided, skipped"));
}

// No step may be skipped because another one failed.
TEST_F(VornAppTest, ThrowingSlotIsLoggedAndTheNextOneRuns) {
  struct ThrowingSplash final : vorn::ScreenCalls {
    void ShowSplash(Done) override { throw std::runtime_error("no splash"); }
  };
  ServiceRegistry::Instance().SetRun(RunSlot::VornCore, [] { throw std::runtime_error("core broke"); });
  ServiceRegistry::Instance().SetScreens(std::make_unique<ThrowingSplash>());
  Launch();
  auto at = std::find(calls.begin(), calls.end(), "VornScheduler.Run");
  ASSERT_NE(at, calls.end());
  EXPECT_EQ(*(at + 1), "stage -5");
  EXPECT_EQ(*(at + 2), "VornSDK.Run");
  EXPECT_EQ(calls.back(), "StartLua");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("VornCore.Run failed: core broke"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("UIManager.ShowSplash failed: no splash"), std::string::npos);
}

TEST_F(VornAppTest, RestartIsTakenOnTheNextFrameWithExactlyItsSteps) {
  Launch();
  splash_done();
  calls.clear();
  auto& flags = VornApp::Flags();
  flags.NeedRestart = true;
  ASSERT_TRUE(flags.IsNewPackage);
  // A five-finger toggle in the same frame must wait: the restart is all it does.
  for (int f = 0; f < 5; ++f) engine.input().BeginTouch(f, {10, 10});
  Step();
  Calls expected = Join({{"stage 400"}, ResetNames(), RunNamesWithCoreStage(),
                         {"stage -3", "stage 401", "CloseAll", "stage 404", "ShowLoading",
                          "stage 5", "StartLua"}});
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(flags.NeedRestart);
  EXPECT_FALSE(flags.IsNewPackage);
  EXPECT_EQ(app->touch_origin().x, -1);
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());
}

// --- the store decision ------------------------------------------------------------

void MakeStoreFile(const vorn_test::TempDir& dir) {
  kiln::Engine other;
  other.application().persistentDataPath = dir.path().string();
  auto& store = vorn::StreamPrefs::Instance();
  store.SetEnabled(true);
  store.Load();  // no file yet: enabled and empty
  store.SetString("kept", "yes");
  ASSERT_TRUE(store.Save());
}

TEST(VornAppStore, DecisionTable) {
  struct Case {
    bool file;
    std::string group;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {true, "A", true},  {true, "B", true},  {true, "junk", true},
      {false, "A", false}, {false, "B", true}, {false, "junk", false},
  };
  for (const auto& c : cases) {
    vorn_test::TempDir dir;
    if (c.file) MakeStoreFile(dir);
    kiln::Engine engine;
    engine.application().persistentDataPath = dir.path().string();
    struct GroupBridge final : vorn::BridgeCalls {
      explicit GroupBridge(std::string g) : group(std::move(g)) {}
      std::string GetDeviceGroups(int, int, const std::string&) override { return group; }
      std::string group;
    };
    ServiceRegistry::Instance().SetBridge(std::make_unique<GroupBridge>(c.group));
    auto& go = engine.CreateGameObject("VornApp");
    go.AddComponent<VornApp>().InitStreamPrefs();
    auto& store = vorn::StreamPrefs::Instance();
    EXPECT_EQ(store.Enabled(), c.enabled) << c.file << " " << c.group;
    if (c.file) {
      EXPECT_EQ(store.GetString("kept"), "yes");
    }
  }
}

TEST_F(VornAppTest, DamagedStoreFileDisablesTheStoreAndStartUpGoesOn) {
  dir.Write("StreamPrefs/Data", "not a store");
  Launch();
  EXPECT_FALSE(vorn::StreamPrefs::Instance().Enabled());
  EXPECT_TRUE(Logged("Load StreamPrefs failed!"));
  EXPECT_EQ(calls.back(), "ShowSplash");
}

TEST_F(VornAppTest, GroupBWithoutFileGetsAnEmptyStoreSavedOnPauseAndQuit) {
  group = "B";
  Launch();
  auto& store = vorn::StreamPrefs::Instance();
  EXPECT_TRUE(store.Enabled());
  EXPECT_FALSE(Logged("Load StreamPrefs failed!"));
  auto file = dir.path() / "StreamPrefs" / "Data";
  EXPECT_FALSE(std::filesystem::exists(file));
  engine.Pause(false);  // resuming saves nothing
  EXPECT_FALSE(std::filesystem::exists(file));
  engine.Pause(true);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  engine.Quit();
  EXPECT_TRUE(std::filesystem::exists(file));
}

// --- the five-finger toggle --------------------------------------------------------

TEST_F(VornAppTest, FiveFingerToggleTable) {
  struct Case {
    const char* what;
    int fingers;
    bool fifth_begins_with_five;  // else the fifth began while six were down
    bool toggles;
  };
  const std::vector<Case> cases = {
      {"four fingers", 4, true, false},
      {"five fingers", 5, true, true},
      {"six fingers", 6, true, false},
      {"ended only", 5, false, false},
  };
  Launch();
  auto& fps = engine.CreateGameObject("FPS");
  fps.SetActive(false);
  app->FPSCounter = &fps.transform();
  auto& input = engine.input();
  for (const auto& c : cases) {
    bool before = VornApp::Flags().ShowFps;
    if (c.fifth_begins_with_five) {
      for (int f = 0; f < c.fingers; ++f) input.BeginTouch(f, {100, 200});
      Step();
      input.EndTouch(c.fingers >= 5 ? 4 : c.fingers - 1);
      Step();
    } else {
      for (int f = 0; f < 6; ++f) input.BeginTouch(f, {100, 200});
      Step();
      input.EndTouch(5);
      Step();
      Step();
      input.EndTouch(4);
      Step();
    }
    EXPECT_EQ(VornApp::Flags().ShowFps != before, c.toggles) << c.what;
    EXPECT_EQ(fps.activeSelf(), VornApp::Flags().ShowFps) << c.what;
    EXPECT_EQ(app->touch_origin().x, c.toggles ? -1 : app->touch_origin().x) << c.what;
    for (int f = 0; f < 6; ++f) input.EndTouch(f);
    Step();
    Step();
  }
}

// --- the PC window ----------------------------------------------------------------

class VornAppPcTest : public VornAppTest {
 protected:
  VornAppPcTest() : VornAppTest(kiln::PlatformProfile::Windows) {}
};

TEST_F(VornAppPcTest, NewInstallationStartsInLandscapeWithinTheCaps) {
  engine.prefs().SetInt("__PC_SOLUTION__", 2560);
  Launch();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stage -4"), calls.end());
  ASSERT_EQ(engine.screen().requests.size(), 1u);
  // 2560 x 1080 stored, width over 1920: 1920 x 810.
  EXPECT_EQ(engine.screen().requests[0].width, 1920);
  EXPECT_EQ(engine.screen().requests[0].height, 810);
  EXPECT_EQ(engine.prefs().GetInt("__PC_SOLUTION__"), 1920);
  EXPECT_EQ(engine.prefs().GetInt("__PC_SOLUTION_HEIGHT__"), 810);
  EXPECT_TRUE(Logged("===width over limit===1920,810"));
  EXPECT_TRUE(Logged("===resolution horizontal===1920,810"));
}

TEST_F(VornAppPcTest, StoredLandscapeIsCappedAndStoredBackUnlessFullScreen) {
  engine.prefs().SetString("__version__", "1");  // not a new installation
  engine.prefs().SetInt("__PC_SOLUTION__", 2560);
  engine.prefs().SetInt("__PC_SOLUTION_HEIGHT__", 1440);
  Launch();
  ASSERT_EQ(engine.screen().requests.size(), 1u);
  EXPECT_EQ(engine.screen().requests[0].width, 1920);
  EXPECT_EQ(engine.screen().requests[0].height, 1080);
  EXPECT_FALSE(engine.screen().fullScreen);

  engine.prefs().SetInt("__PC_SOLUTION__", 2560);
  engine.prefs().SetInt("__PC_SOLUTION_HEIGHT__", 1440);
  engine.prefs().SetInt("__PC_SOLUTION_FULL__", 1);
  app->SetResolutionHorizontal();
  EXPECT_EQ(engine.screen().requests.back().width, 2560);
  EXPECT_EQ(engine.screen().requests.back().height, 1440);
  EXPECT_TRUE(engine.screen().fullScreen);
}

TEST_F(VornAppPcTest, PortraitWithoutStoredHeight) {
  engine.prefs().SetString("__version__", "1");
  Launch();
  ASSERT_EQ(engine.screen().requests.size(), 1u);
  EXPECT_EQ(engine.screen().requests[0].width, 607);
  EXPECT_EQ(engine.screen().requests[0].height, 1080);
  EXPECT_TRUE(Logged("===Screenmanager Screen:607x1080  1x1080==="));
  EXPECT_FALSE(engine.prefs().HasKey("__PC_SOLUTION_HEIGHT__"));
}

TEST_F(VornAppPcTest, OneWindowFlagPerFrameScreenSizeErrorFirst) {
  engine.prefs().SetString("__version__", "1");
  Launch();
  auto& flags = VornApp::Flags();
  size_t before = engine.screen().requests.size();
  flags.ScreenSizeError = true;
  flags.NeedRefreshSolution = true;
  Step();
  EXPECT_FALSE(flags.ScreenSizeError);
  EXPECT_TRUE(flags.NeedRefreshSolution);
  EXPECT_EQ(engine.screen().requests.size(), before + 1);
  Step();
  EXPECT_FALSE(flags.NeedRefreshSolution);
  EXPECT_EQ(engine.screen().requests.size(), before + 2);
  Step();
  EXPECT_EQ(engine.screen().requests.size(), before + 2);
}

TEST_F(VornAppTest, PhoneIgnoresWindowFlagsUnlessThePlatformSaysPc) {
  Launch();
  auto& flags = VornApp::Flags();
  flags.NeedRefreshSolution = true;
  Step();
  EXPECT_TRUE(flags.NeedRefreshSolution);
  EXPECT_TRUE(engine.screen().requests.empty());
  bridge_ready = true;
  play_games_on_pc = true;
  Step();
  EXPECT_FALSE(flags.NeedRefreshSolution);
  EXPECT_EQ(engine.screen().requests.size(), 1u);
}

TEST_F(VornAppTest, ScriptValues) {
  auto& flags = VornApp::Flags();
  EXPECT_EQ(flags.BatName, "restart.bat");
  EXPECT_EQ(std::count(flags.BatCmd.begin(), flags.BatCmd.end(), '\n'), 6);
  EXPECT_TRUE(flags.BatCmd.ends_with("start KVX.exe &exit"));
  VornApp::SetFrameRate(45);
  EXPECT_EQ(VornApp::FrameRate(), 45);
  engine.application().internetReachability = kiln::NetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_EQ(VornApp::Network(), 1);
  EXPECT_EQ(VornApp::Instance(), nullptr);
  Launch();
  EXPECT_EQ(VornApp::Instance(), app);
}

}  // namespace
