#include "startup_wiring.h"

#include <string>

#include "audio/audio_wiring.h"
#include "core/core_wiring.h"
#include "core/vorn_app.h"
#include "core/vorn_core.h"
#include "core/vorn_scheduler.h"
#include "kiln/engine.h"
#include "kiln/rendering.h"
#include "net/net_wiring.h"
#include "platform/platform_wiring.h"
#include "platform/vorn_sdk.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_root.h"
#include "res/res_module.h"
#include "res/res_wiring.h"
#include "script/script_wiring.h"
#include "ui/ui_wiring.h"

namespace vorn_host {

void WireStartupServices(kiln::Engine& engine) {
  engine.MakeCurrent();
  // Each layer once, lowest first: a layer's wiring may read what the ones
  // below it set.
  vorn::WireCore(engine);
  vorn::WireLuaHost(engine);
  vorn::WireWebManager();
  vorn::WireResCache();
  vorn::WireBridge(engine);
  vorn::WireSocketConnectionApi();
  vorn::WireUiApis();
  vorn::WireAudio();
}

void BuildStartupObjects(kiln::Engine& engine) {
  // The UI root: its camera, which is also the UI event camera, waits
  // disabled until the start-up sequence enables it.
  kiln::GameObject& ui_root = engine.CreateGameObject("UIRoot");
  ui_root.set_tag("LQuarl");
  ui_root.AddComponent<quarl::UIRoot>();
  engine.DontDestroyOnLoad(&ui_root);
  kiln::GameObject& ui_camera = engine.CreateGameObject("Camera");
  ui_camera.transform().SetParent(&ui_root.transform());
  ui_camera.AddComponent<kiln::Camera>().set_enabled(false);
  ui_camera.AddComponent<quarl::UICamera>();
  engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  vorn::AddLuaHostObjects(engine);
  kiln::GameObject& app = engine.CreateGameObject("VornApp");
  app.AddComponent<vorn::VornScheduler>();  // before the app, whose start-up waits on it
  app.AddComponent<vorn::ResModule>();
  app.AddComponent<vorn::VornCore>();
  app.AddComponent<vorn::VornApp>();
}

}  // namespace vorn_host
