#include "core/vorn_app.h"

#include <string>

#include <fmt/format.h>

#include "core/service_registry.h"
#include "core/stream_prefs.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/window_sizing.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kSolutionKey = "__PC_SOLUTION__";
constexpr std::string_view kSolutionHeightKey = "__PC_SOLUTION_HEIGHT__";
constexpr std::string_view kSolutionFullKey = "__PC_SOLUTION_FULL__";
constexpr std::string_view kVersionKey = "__version__";
constexpr std::string_view kExperiment = "9arei";
constexpr int kGroupAWeight = 90;
constexpr int kGroupBWeight = 10;
constexpr int kFingers = 5;

using kiln::CurrentEngine;

}  // namespace

VornApp* VornApp::Instance() { return CurrentEngine().instances().Get<VornApp>(); }
VornAppFlags& VornApp::Flags() { return CurrentEngine().instances().GetOrCreate<VornAppFlags>(); }
int VornApp::FrameRate() { return CurrentEngine().application().targetFrameRate; }
void VornApp::SetFrameRate(int rate) { CurrentEngine().application().targetFrameRate = rate; }
int VornApp::Network() { return static_cast<int>(CurrentEngine().application().internetReachability); }

bool VornApp::IsKilnStandaloneOrAndroidOnPC() {
  if (CurrentEngine().application().profile() != kiln::PlatformProfile::Android) return true;
  return VornUtils::IsGooglePlayGamesOnPC();
}

bool VornApp::IsPcHorizontal() {
  return IsKilnStandaloneOrAndroidOnPC() && CurrentEngine().prefs().HasKey(kSolutionHeightKey);
}

// --- lifecycle -----------------------------------------------------------------

void VornApp::Awake() {
  engine().DontDestroyOnLoad(&gameObject());
  engine().instances().Bind<VornApp>(this);
}

void VornApp::OnDestroy() { engine().instances().Unbind<VornApp>(this); }

void VornApp::Start() {
  SendStage("VornApp.Start", -14, true);
  engine().screen().fullScreen = false;
  Flags().ShowFps = false;
  VornDef::InitResSetting();
  VornLog::SetIsLogFile(true);
  StartApp();
}

void VornApp::Update() {
  auto& flags = Flags();
  if (flags.NeedRestart) {
    flags.NeedRestart = false;
    flags.IsNewPackage = false;
    RestartApp();
    return;
  }
  CheckFiveFingers();
  CheckWindowFlags();
}

void VornApp::OnApplicationPause(bool paused) {
  if (paused) SaveStore();
}

void VornApp::OnApplicationQuit() { SaveStore(); }

void VornApp::SaveStore() { StreamPrefs::Instance().Save(false); }

// --- the start-up sequence -----------------------------------------------------

void VornApp::SendStage(std::string_view desc, int stage, bool simple) {
  VornUtils::LogGameLoginEvent(desc, stage, engine().application().version, simple);
}

void VornApp::StartApp() {
  InitStreamPrefs();
  Reset();
  Run();
  SendStage("VornApp.Run", 1, false);
  kiln::Ref<VornApp> self(this);
  ServiceRegistry::Instance().ShowSplash([self] {
    if (self) self->AfterSplash();
  });
}

void VornApp::AfterSplash() {
  if (VornUtils::IsKo()) {
    kiln::Ref<VornApp> self(this);
    ServiceRegistry::Instance().ShowKoInform([self] {
      if (self) self->FinishStart();
    });
    return;
  }
  FinishStart();
}

void VornApp::FinishStart() {
  SendStage("will startLua", 4, false);
  ShowLoading();
  StartLua();
}

void VornApp::InitStreamPrefs() {
  SendStage("VornApp.InitStreamPrefsABStart", -10, true);
  auto& bridge = ServiceRegistry::Instance().bridge();
  const std::string group = bridge.GetDeviceGroups(kGroupAWeight, kGroupBWeight, std::string(kExperiment));
  bridge.UploadTargetExperimentalLog(std::string(kExperiment), "", "participation", "", group);
  engine().debug().Log(fmt::format("init stream pref {}", group));
  bool group_b = group == "B";
  if (group_b) {
    SendStage("VornApp.InitStreamPrefsB", -9, true);
  } else {
    SendStage("VornApp.InitStreamPrefsA", -8, true);
  }
  auto& store = StreamPrefs::Instance();
  // A device keeps the store once it has a file, whatever its group.
  store.SetEnabled(store.HasStreamPrefsData() || group_b);
  if (store.Enabled()) {
    // A missing file leaves the store enabled and empty; a damaged one
    // disables it.
    if (!store.Load() && !store.Enabled()) engine().debug().Log("Load StreamPrefs failed!");
  }
  if (!store.HasKey(kVersionKey, true)) Flags().IsNewPackage = true;
  SendStage("VornApp.InitStreamPrefsABEnd", -7, true);
}

void VornApp::Reset() {
  auto& registry = ServiceRegistry::Instance();
  for (int i = 0; i < static_cast<int>(ResetSlot::kCount); ++i) {
    registry.RunReset(static_cast<ResetSlot>(i));
  }
}

void VornApp::Run() {
  auto& registry = ServiceRegistry::Instance();
  for (int i = 0; i < static_cast<int>(RunSlot::kCount); ++i) {
    auto slot = static_cast<RunSlot>(i);
    registry.RunRun(slot);
    if (slot == RunSlot::VornCore) SendStage("VornCore.Instance.Run", -5, true);
  }
  SetPcHorizontalPlayerPref();
  if (IsPcHorizontal()) {
    SendStage("VornApp change horizontal start", -4, true);
    SetResolutionHorizontal();
  } else {
    SendStage("VornApp not change horizontal start", -3, true);
    SetResolution();
  }
}

void VornApp::RestartApp() {
  SendStage("", 400, true);
  Reset();
  Run();
  SendStage("VornApp", 401, false);
  ServiceRegistry::Instance().CloseAll();
  SendStage("will startLua", 404, false);
  ShowLoading();
  StartLua();
}

void VornApp::ShowLoading() { ServiceRegistry::Instance().ShowLoading(); }

void VornApp::StartLua() {
  SendStage("LuaManager will run", 5, false);
  ServiceRegistry::Instance().StartLua();
}

// --- per frame -------------------------------------------------------------------

void VornApp::CheckFiveFingers() {
  const auto& input = engine().input();
  if (input.touchCount() != kFingers) return;
  kiln::Touch fifth = input.GetTouch(kFingers - 1);
  if (fifth.phase == kiln::TouchPhase::Began) {
    _touchOrigin = fifth.position;
  } else if (fifth.phase == kiln::TouchPhase::Ended && _touchOrigin.x >= 0) {
    _touchOrigin = kiln::Vector2{-1, -1};
    ToggleFPS();
  }
}

void VornApp::ToggleFPS() {
  auto& flags = Flags();
  flags.ShowFps = !flags.ShowFps;
  if (FPSCounter) FPSCounter->gameObject().SetActive(flags.ShowFps);
}

void VornApp::CheckWindowFlags() {
  if (!IsKilnStandaloneOrAndroidOnPC()) return;
  auto& flags = Flags();
  if (flags.ScreenSizeError) {
    flags.ScreenSizeError = false;
  } else if (flags.NeedRefreshSolution) {
    flags.NeedRefreshSolution = false;
  } else {
    return;
  }
  ApplyWindow();
}

void VornApp::ApplyWindow() {
  if (IsPcHorizontal()) {
    SetResolutionHorizontal();
  } else {
    SetResolution();
  }
}

// --- the PC window ---------------------------------------------------------------

void VornApp::SetPcHorizontalPlayerPref() {
  if (IsKilnStandaloneOrAndroidOnPC() && Flags().IsNewPackage) {
    engine().prefs().SetInt(kSolutionHeightKey, 1080);
  }
}

void VornApp::SetResolutionHorizontal() {
  if (!IsKilnStandaloneOrAndroidOnPC()) return;
  auto& prefs = engine().prefs();
  int32_t width = prefs.GetInt(kSolutionKey, 1920);
  int32_t height = prefs.GetInt(kSolutionHeightKey, 1080);
  bool full = prefs.GetInt(kSolutionFullKey, 0) != 0;
  auto& bridge = ServiceRegistry::Instance().bridge();
  const int max_height = bridge.GetAppMaxHeight();
  const int max_width = bridge.GetAppMaxWidth();
  auto& debug = engine().debug();
  HorizontalSize by_width = SizeHorizontal(width, height, full, max_width, 0);
  if (by_width.width_capped) {
    debug.Log(fmt::format("===width over limit==={},{}", by_width.width, by_width.height));
  }
  HorizontalSize size = SizeHorizontal(by_width.width, by_width.height, full, 0, max_height);
  if (size.height_capped) {
    debug.Log(fmt::format("===height over limit==={},{}", size.width, size.height));
  }
  prefs.SetInt(kSolutionHeightKey, size.height);
  prefs.SetInt(kSolutionKey, size.width);
  engine().screen().SetResolution(size.width, size.height, full);
  debug.Log(fmt::format("===resolution horizontal==={},{}", size.width, size.height));
}

void VornApp::SetResolution() {
  if (!IsKilnStandaloneOrAndroidOnPC()) return;
  auto& prefs = engine().prefs();
  bool full = prefs.GetInt(kSolutionFullKey, 0) != 0;
  int32_t setting = prefs.GetInt(kSolutionKey, 1080);
  const int max_height = ServiceRegistry::Instance().bridge().GetAppMaxHeight();
  PortraitSize size = SizePortrait(setting, max_height);
  engine().debug().Log(fmt::format("===Screenmanager Screen:{}x{}  {}x{}===", size.width,
                                   size.height, size.scale, setting));
  engine().screen().SetResolution(size.width, size.height, full);
}

}  // namespace vorn
