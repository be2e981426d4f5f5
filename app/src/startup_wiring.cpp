#include "startup_wiring.h"

#include <string>

#include "core/service_registry.h"
#include "core/vorn_co_services.h"
#include "core/vorn_scheduler.h"
#include "core/vorn_app.h"
#include "core/vorn_fallwatch.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "net/lua_socket_connection.h"
#include "platform/bridge_wiring.h"
#include "platform/vorn_sdk.h"
#include "res/web_manager.h"
#include "script/lua_host_wiring.h"

namespace vorn_host {

void WireStartupServices(kiln::Engine& engine) {
  engine.MakeCurrent();
  // Language, PC and "ko" answers first: the bridge and the registry read them.
  vorn::VornUtils::WireQueries();
  vorn::RegisterWaitServices(vorn::ServiceRegistry::Instance());
  vorn::WireLuaHost(engine);
  vorn::WireWebManager();
  vorn::WireBridge(engine);
  vorn::WireSocketConnectionApi();
}

void BuildStartupObjects(kiln::Engine& engine) {
  engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  vorn::AddLuaHostObjects(engine);
  if (auto* fallwatch = engine.FindObjectOfType<vorn::VornFallwatch>()) {
    fallwatch->device_id = [] {
      const auto& device_id = vorn::ServiceRegistry::Instance().bridge().GetDeviceID;
      return device_id ? device_id() : std::string();
    };
  }
  kiln::GameObject& app = engine.CreateGameObject("VornApp");
  app.AddComponent<vorn::VornScheduler>();  // before the app, whose start-up waits on it
  app.AddComponent<vorn::VornApp>();
}

}  // namespace vorn_host
