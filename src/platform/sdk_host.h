#pragma once
// What the bridge asks of the layers around it when it is created and run:
// filled by the start-up code (definitions, common utilities, UI toolkit)
// before the start-up scene makes the bridge. One per engine; an empty
// function means "not available" and is skipped.

#include <functional>
#include <string>

namespace kiln {
class Engine;
}

namespace vorn {

struct SdkHost {
  // The SDK language code (VornDef.GetSdkLang); empty means none.
  std::function<std::string()> sdk_language;
  // The login-funnel step in its simple form (VornUtils.LogGameLoginEvent
  // with the application's version).
  std::function<void(const std::string& desc, int stage)> login_funnel;
  // True when the Android build runs on a PC (VornUtils.IsGooglePlayGamesOnPC).
  std::function<bool()> play_games_on_pc;
  // Switches the UI event camera to the mouse scheme and turns touch off
  // on the first UI camera.
  std::function<void()> use_mouse_controls;

  static SdkHost& Of(kiln::Engine& engine);
};

}  // namespace vorn
