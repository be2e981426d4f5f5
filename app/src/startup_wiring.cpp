#include "startup_wiring.h"

#include <string>
#include <type_traits>
#include <utility>

#include "core/service_registry.h"
#include "core/vorn_co_services.h"
#include "core/vorn_scheduler.h"
#include "core/vorn_app.h"
#include "core/vorn_def.h"
#include "core/vorn_fallwatch.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "platform/sdk_host.h"
#include "platform/vorn_sdk.h"
#include "res/web_manager.h"
#include "script/lua_host_wiring.h"

namespace vorn_host {

namespace {

// The bridge is a scene object: a call before it exists gets the empty answer.
template <class F>
auto WithBridge(F&& call) {
  return [call = std::forward<F>(call)](auto&&... args) {
    using Result = decltype(call(*vorn::VornSDK::Instance(), args...));
    vorn::VornSDK* sdk = vorn::VornSDK::Instance();
    if constexpr (std::is_void_v<Result>) {
      if (sdk) call(*sdk, args...);
    } else {
      return sdk ? call(*sdk, args...) : Result{};
    }
  };
}

}  // namespace

void WireStartupServices(kiln::Engine& engine) {
  engine.MakeCurrent();
  // Language, PC and "ko" answers first: the bridge and the registry read them.
  vorn::VornUtils::WireQueries();
  auto& registry = vorn::ServiceRegistry::Instance();
  vorn::RegisterWaitServices(registry);
  vorn::WireLuaHost(engine);
  vorn::WireWebManager();
  registry.SetReset(vorn::ResetSlot::VornSDK, WithBridge([](vorn::VornSDK& sdk) { sdk.Reset(); }));
  registry.SetRun(vorn::RunSlot::VornSDK, WithBridge([](vorn::VornSDK& sdk) { sdk.Run(); }));

  auto& bridge = registry.bridge();
  bridge.GetDeviceGroups = WithBridge([](vorn::VornSDK& sdk, int a, int b, const std::string& key) {
    return sdk.GetDeviceGroups(a, b, key);
  });
  bridge.UploadTargetExperimentalLog =
      WithBridge([](vorn::VornSDK& sdk, const std::string& experiment, const std::string& player,
                    const std::string& event, const std::string& value, const std::string& group) {
        sdk.UploadTargetExperimentalLog(experiment, player, event, value, group);
      });
  bridge.GetAppMaxWidth = WithBridge([](vorn::VornSDK& sdk) { return int{sdk.GetAppMaxWidth()}; });
  bridge.GetAppMaxHeight = WithBridge([](vorn::VornSDK& sdk) { return int{sdk.GetAppMaxHeight()}; });
  bridge.LogGameLoginEvent = WithBridge(
      [](vorn::VornSDK& sdk, const std::string& text, int stage, const std::string& version) {
        sdk.LogGameLoginEvent(text, stage, version);
      });

  auto& sdk_host = vorn::SdkHost::Of(engine);
  sdk_host.sdk_language = [] { return vorn::VornDef::GetSdkLang(); };
  sdk_host.login_funnel = [&engine](const std::string& desc, int stage) {
    vorn::VornUtils::LogGameLoginEvent(desc, stage, engine.application().version, true);
  };
}

void BuildStartupObjects(kiln::Engine& engine) {
  engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  vorn::AddLuaHostObjects(engine);
  if (auto* fallwatch = engine.FindObjectOfType<vorn::VornFallwatch>())
    fallwatch->device_id = WithBridge([](vorn::VornSDK& sdk) { return sdk.GetDeviceID(); });
  kiln::GameObject& app = engine.CreateGameObject("VornApp");
  app.AddComponent<vorn::VornScheduler>();  // before the app, whose start-up waits on it
  app.AddComponent<vorn::VornApp>();
}

}  // namespace vorn_host
