#include "platform/platform_wiring.h"

#include <string>
#include <type_traits>
#include <utility>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "platform/wrap_vorn_sdk.h"
#include "platform/sdk_host.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

// The bridge is a scene object: a call before it exists gets the empty answer.
template <class F>
auto WithBridge(F&& call) {
  return [call = std::forward<F>(call)](auto&&... args) {
    using Result = decltype(call(*VornSDK::Instance(), args...));
    VornSDK* sdk = VornSDK::Instance();
    if constexpr (std::is_void_v<Result>) {
      if (sdk) call(*sdk, args...);
    } else {
      return sdk ? call(*sdk, args...) : Result{};
    }
  };
}

using ReplyToken = ServiceRegistry::ReplyToken;
using Reply = ServiceRegistry::Reply;

void WireRegistryBridge(ServiceRegistry::Bridge& bridge) {
  bridge.Ready = [] { return VornSDK::Instance() != nullptr; };
  bridge.GetDeviceGroups = WithBridge([](VornSDK& sdk, int a, int b, const std::string& key) {
    return sdk.GetDeviceGroups(a, b, key);
  });
  bridge.UploadTargetExperimentalLog =
      WithBridge([](VornSDK& sdk, const std::string& experiment, const std::string& player, const std::string& event,
                    const std::string& value, const std::string& group) {
        sdk.UploadTargetExperimentalLog(experiment, player, event, value, group);
      });
  bridge.GetAppMaxWidth = WithBridge([](VornSDK& sdk) { return int{sdk.GetAppMaxWidth()}; });
  bridge.GetAppMaxHeight = WithBridge([](VornSDK& sdk) { return int{sdk.GetAppMaxHeight()}; });
  bridge.LogGameLoginEvent =
      WithBridge([](VornSDK& sdk, const std::string& text, int stage, const std::string& version) {
        sdk.LogGameLoginEvent(text, stage, version);
      });
  bridge.GetDeviceID = WithBridge([](VornSDK& sdk) { return sdk.GetDeviceID(); });
  bridge.GetDeviceLang = [] { return VornSDK::GetDeviceLang(); };
  bridge.ReadSDCardFile = [](const std::string& path) { return VornSDK::ReadSDCardFile(path); };
  bridge.CallAndroidSDKResultFunc = WithBridge([](VornSDK& sdk, const std::string& method, const std::string& param) {
    return sdk.CallAndroidSDKResultFunc(method, param);
  });
  bridge.QuitGame = WithBridge([](VornSDK& sdk) { sdk.QuitGame(); });
  bridge.GetPingRes2 = WithBridge([](VornSDK& sdk, int32_t op, const std::string& urls, bool in_game, Reply reply) {
    return static_cast<ReplyToken>(sdk.GetPingRes2(op, urls, in_game, SdkCallback(std::move(reply))));
  });
  bridge.UpLoadGameLogFile2 = WithBridge(
      [](VornSDK& sdk, int32_t op, const std::string& player, const std::string& path, Reply reply) {
        return static_cast<ReplyToken>(sdk.UpLoadGameLogFile2(op, player, path, SdkCallback(std::move(reply))));
      });
  bridge.RemoveSdkCallback =
      WithBridge([](VornSDK& sdk, ReplyToken token) { sdk.RemoveSdkCallback(static_cast<SdkCallbackToken>(token)); });
}

}  // namespace

void WireBridge(kiln::Engine& engine) {
  engine.MakeCurrent();
  auto& registry = ServiceRegistry::Instance();
  registry.SetReset(ResetSlot::VornSDK, WithBridge([](VornSDK& sdk) { sdk.Reset(); }));
  registry.SetRun(RunSlot::VornSDK, WithBridge([](VornSDK& sdk) { sdk.Run(); }));
  WireRegistryBridge(registry.bridge());
  ScriptApis::Instance().Add("VornSDK", RegisterVornSDK);

  auto& host = SdkHost::Of(engine);
  host.sdk_language = [] { return VornDef::GetSdkLang(); };
  host.login_funnel = [&engine](const std::string& desc, int stage) {
    VornUtils::LogGameLoginEvent(desc, stage, engine.application().version, true);
  };
  host.play_games_on_pc = [] { return VornUtils::IsGooglePlayGamesOnPC(); };
}

}  // namespace vorn
