/*
 * Joins the native bridge to the layers around it. WireBridge fills the registry's reset and run
 * slots, hands it an SdkBridgeCalls that forwards to VornSDK, installs the keyboard provider, adds
 * the script APIs and gives SdkHost the functions it asks the lower layers with. The forwarding
 * code looks up VornSDK::Instance() at each call instead of keeping a pointer, so wiring can
 * happen before the bridge exists.
 */
#include "platform/platform_wiring.h"

#include <memory>
#include <string>
#include <utility>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "quarl/ui_hooks.h"
#include "platform/keyboard_wrapper.h"
#include "platform/sdk_host.h"
#include "platform/wrap_keyboard_wrapper.h"
#include "platform/wrap_upload_image.h"
#include "platform/vorn_sdk.h"
#include "platform/wrap_vorn_sdk.h"

namespace vorn {
namespace {

// The bridge is a scene object: a call before it exists gets the empty answer.
class SdkBridgeCalls final : public BridgeCalls {
 public:
  // Lets a caller tell a missing bridge from a real answer that happens to be empty or 0.
  bool Ready() override { return VornSDK::Instance() != nullptr; }
  std::string GetDeviceGroups(int weight_a, int weight_b, const std::string& experiment) override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? sdk->GetDeviceGroups(weight_a, weight_b, experiment) : std::string();
  }
  void UploadTargetExperimentalLog(const std::string& experiment, const std::string& player_id,
                                   const std::string& event, const std::string& value,
                                   const std::string& group) override {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->UploadTargetExperimentalLog(experiment, player_id, event, value, group);
  }
  int GetAppMaxWidth() override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? sdk->GetAppMaxWidth() : 0;
  }
  int GetAppMaxHeight() override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? sdk->GetAppMaxHeight() : 0;
  }
  void LogGameLoginEvent(const std::string& text, int stage, const std::string& app_version) override {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->LogGameLoginEvent(text, stage, app_version);
  }
  std::string GetDeviceID() override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? sdk->GetDeviceID() : std::string();
  }
  // GetDeviceLang and ReadSDCardFile are static in VornSDK, so these two need no instance and are
  // forwarded without the null check.
  std::string GetDeviceLang() override { return VornSDK::GetDeviceLang(); }
  std::string ReadSDCardFile(const std::string& path) override { return VornSDK::ReadSDCardFile(path); }
  std::string CallAndroidSDKResultFunc(const std::string& method, const std::string& param) override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? sdk->CallAndroidSDKResultFunc(method, param) : std::string();
  }
  void QuitGame() override {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->QuitGame();
  }
  ReplyToken GetPingRes2(int32_t op_code, const std::string& urls, bool in_game, Reply reply) override {
    VornSDK* sdk = VornSDK::Instance();
    // The reply becomes an SdkCallback with an identity of its own, so the returned token is the
    // caller's handle for removing it through RemoveSdkCallback. Without a bridge the result is 0
    // and the reply is dropped without being called.
    return sdk ? static_cast<ReplyToken>(sdk->GetPingRes2(op_code, urls, in_game, SdkCallback(std::move(reply)))) : 0;
  }
  ReplyToken UpLoadGameLogFile2(int32_t op_code, const std::string& player_id, const std::string& log_path,
                                Reply reply) override {
    VornSDK* sdk = VornSDK::Instance();
    return sdk ? static_cast<ReplyToken>(
                     sdk->UpLoadGameLogFile2(op_code, player_id, log_path, SdkCallback(std::move(reply))))
               : 0;
  }
  void RemoveSdkCallback(ReplyToken token) override {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->RemoveSdkCallback(static_cast<SdkCallbackToken>(token));
  }
};

// Text fields type through the engine's keyboard model.
class WrapperKeyboardProvider final : public quarl::KeyboardProvider {
 public:
  quarl::UIKeyboard* Open(const quarl::KeyboardRequest& request) override {
    // Not a parameter of KeyboardWrapper::Open but a flag in the engine's slot; it is set first so
    // that it already holds this request's value when the keyboard is shown.
    KeyboardWrapper::set_hideInput(request.hideInput);
    // The raw pointer outlives the temporary shared_ptr because the engine's KeyboardSlot holds
    // the model too. Each request gets that same object, so opening a second input restarts the
    // first one's state.
    return KeyboardWrapper::Open(request.text, static_cast<int32_t>(request.type), request.autocorrection,
                                 request.multiline, request.secure)
        .get();
  }
};

}  // namespace

void WireBridge(kiln::Engine& engine) {
  // Comes first because the Instance() calls below take no engine, and KeyboardWrapper also finds
  // its slot through the current one.
  engine.MakeCurrent();
  auto& registry = ServiceRegistry::Instance();
  // A reset or run that arrives while there is no bridge does nothing.
  registry.SetReset(ResetSlot::VornSDK, [] {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->Reset();
  });
  registry.SetRun(RunSlot::VornSDK, [] {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->Run();
  });
  registry.SetBridge(std::make_unique<SdkBridgeCalls>());
  quarl::SetKeyboardProvider(engine, std::make_unique<WrapperKeyboardProvider>());
  ScriptApis::Instance().Add("VornSDK", RegisterVornSDK);
  ScriptApis::Instance().Add("KeyboardWrapper", RegisterKeyboardWrapper);
  ScriptApis::Instance().Add("UploadImage", RegisterUploadImage);

  auto& host = SdkHost::Of(engine);
  host.sdk_language = [] { return VornDef::GetSdkLang(); };
  // Holds the engine by reference, so the engine must outlive every use of this function. The
  // version is read at each call, not fixed at wiring time.
  host.login_funnel = [&engine](const std::string& desc, int stage) {
    VornUtils::LogGameLoginEvent(desc, stage, engine.application().version, true);
  };
  host.play_games_on_pc = [] { return VornUtils::IsGooglePlayGamesOnPC(); };
}

}  // namespace vorn
