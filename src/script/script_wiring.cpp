#include "script/script_wiring.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "core/vorn_fallwatch.h"
#include "core/vorn_notification.h"
#include "core/vorn_reporter.h"
#include "kiln/engine.h"
#include "quarl/ui_camera.h"
#include "script/lua_manager.h"
#include "script/lua_manager_invoke.h"
#include "script/wrap_forwarders.h"
#include "script/wrap_lua_manager.h"

namespace vorn {

void WireLuaHost(kiln::Engine& engine) {
  engine.MakeCurrent();
  VornReporter::Install(engine);
  auto& registry = ServiceRegistry::Instance();
  // The objects come with the start-up scene; a call before it is a no-op.
  registry.SetReset(ResetSlot::LuaManager, [] {
    if (LuaManager* host = LuaManager::Instance()) host->Reset();
  });
  registry.SetRun(RunSlot::LuaManager, [] {
    if (LuaManager* host = LuaManager::Instance()) host->Run();
  });
  registry.SetStartLua([] {
    if (LuaManager* host = LuaManager::Instance()) host->StartInit();
  });
  quarl::UICamera::SetScreenResizeHook(&LuaManager::OnScreenResize);
  auto& calls = registry.luaHost();
  calls.CallFunction = [](std::string_view name, std::vector<lbind::Value> args) {
    if (LuaManager* host = LuaManager::Instance()) host->CallFunction(name, std::move(args));
  };
  calls.Translate = [](std::vector<lbind::Value> args) -> std::optional<std::string> {
    LuaManager* host = LuaManager::Instance();
    if (!host) return std::nullopt;
    // Scripts read the flag: clear before and after every translation.
    host->luaCallTranslateHasError = false;
    std::optional<std::string> text = host->InvokeFunction<std::string>("__", args);
    host->luaCallTranslateHasError = false;
    return text;
  };
  auto& apis = ScriptApis::Instance();
  apis.Add("LuaManager", RegisterLuaManager);
  apis.Add("Forwarders", RegisterForwarders);
}

void AddLuaHostObjects(kiln::Engine& engine) {
  kiln::GameObject& host = engine.CreateGameObject("LuaManager");
  engine.DontDestroyOnLoad(&host);
  host.AddComponent<LuaManager>();
  kiln::GameObject& services = engine.CreateGameObject("VornNotification");
  engine.DontDestroyOnLoad(&services);
  services.AddComponent<VornNotification>();
  services.AddComponent<VornFallwatch>();
}

}  // namespace vorn
