#pragma once
// VornApp: the application object on the start-up scene. Its first run
// sets up paths and the log file, decides and loads the stream-preferences
// store, resets and runs every service in the fixed order of the service
// registry, shows the splash (and the Korean notice), the loading screen,
// and starts Lua. Each frame it takes a restart request, the five-finger
// frame-rate toggle and, on a PC, the window flags. Pause and quit save the
// store. Main thread.

#include <string_view>

#include "core/vorn_app_flags.h"
#include "kiln/behaviour.h"
#include "kiln/component.h"
#include "kiln/math/vector2.h"
#include "kiln/object.h"

namespace vorn {

class VornApp : public kiln::Behaviour {
 public:
  // The application object of the current engine, or null before Awake.
  static VornApp* Instance();
  // The script-visible flags of the current engine.
  static VornAppFlags& Flags();
  static int FrameRate();
  static void SetFrameRate(int rate);
  // 0 not reachable, 1 carrier data, 2 local area network.
  static int Network();

  // A desktop build always; the Android build when the platform services
  // say it runs on a PC.
  static bool IsKilnStandaloneOrAndroidOnPC();
  // On a PC with a stored landscape height.
  static bool IsPcHorizontal();

  void StartApp();
  void InitStreamPrefs();
  void Reset();
  void Run();
  void RestartApp();
  void ToggleFPS();
  void SetPcHorizontalPlayerPref();
  void SetResolutionHorizontal();
  void SetResolution();
  void ShowLoading();
  void StartLua();
  // Desktop-only work that this build does not do.
  void RefreshWindowPos() {}
  void DelayStartEXE() {}
  void CloseAndRestart() {}

  // The frame-rate counter whose object the toggle shows or hides.
  kiln::Ref<kiln::Component> FPSCounter;
  kiln::Vector2 touch_origin() const { return _touchOrigin; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void SendStage(std::string_view desc, int stage, bool simple);
  void AfterSplash();
  void FinishStart();
  void CheckFiveFingers();
  void CheckWindowFlags();
  void ApplyWindow();
  void SaveStore();

  kiln::Vector2 _touchOrigin{-1, -1};
};

}  // namespace vorn
