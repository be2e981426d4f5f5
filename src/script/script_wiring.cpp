#include "script/script_wiring.h"

#include <memory>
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
namespace {

// The host object comes with the start-up scene; a call before it is a no-op.
class HostCalls final : public LuaHostCalls {
 public:
  void CallFunction(std::string_view name, std::vector<lbind::Value> args) override {
    if (LuaManager* host = LuaManager::Instance()) host->CallFunction(name, std::move(args));
  }
  std::optional<std::string> Translate(std::vector<lbind::Value> args) override {
    LuaManager* host = LuaManager::Instance();
    if (!host) return std::nullopt;
    // Scripts read the flag: clear before and after every translation.
    host->luaCallTranslateHasError = false;
    std::optional<std::string> text = host->InvokeFunction<std::string>("__", args);
    host->luaCallTranslateHasError = false;
    return text;
  }
  void StartInit() override {
    if (LuaManager* host = LuaManager::Instance()) host->StartInit();
  }
};

}  // namespace

void WireLuaHost(kiln::Engine& engine) {
  engine.MakeCurrent();
  VornReporter::Install(engine);
  auto& registry = ServiceRegistry::Instance();
  registry.SetReset(ResetSlot::LuaManager, [] {
    if (LuaManager* host = LuaManager::Instance()) host->Reset();
  });
  registry.SetRun(RunSlot::LuaManager, [] {
    if (LuaManager* host = LuaManager::Instance()) host->Run();
  });
  registry.SetLuaHost(std::make_unique<HostCalls>());
  quarl::UICamera::SetScreenResizeHook(&LuaManager::OnScreenResize);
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
