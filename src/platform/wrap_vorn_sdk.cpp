#include "platform/wrap_vorn_sdk.h"

#include <algorithm>
#include <memory>
#include <string>

#include "lbind/lbind.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

using LuaCallback = lbind::Delegate<void(std::string)>;
using Sdk = lbind::ClassBuilder<VornSDK>;
using S = std::string;
using I = int32_t;
using B = bool;
using D = double;
using F = float;
using L = int64_t;

// An operation name as a template argument, so each operation gets its own
// plain stub and lbind resolves overloads by count and type.
template <size_t N>
struct OpName {
  char text[N];
  constexpr OpName(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: implicit by design
  constexpr std::string_view view() const { return {text, N - 1}; }
};

lbind::Value ToLua(const OpResult& result) {
  return std::visit(
      [](const auto& v) -> lbind::Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return lbind::Value();
        } else if constexpr (std::is_same_v<T, ext::native::Bytes>) {
          return lbind::Value(std::string(v.begin(), v.end()));
        } else {
          return lbind::Value(v);
        }
      },
      result);
}

template <OpName Name, class... A>
lbind::Value Op(VornSDK& sdk, A... args) {
  return ToLua(sdk.Invoke(Name.view(), OpArgs{OpArg(std::move(args))...}));
}

template <OpName Name, class... A>
void Bind(Sdk& sdk) {
  sdk.template Method<&Op<Name, A...>>(Name.view());
}

// A script function as a bridge callback; its identity is the function's,
// so the same function removes what it added.
SdkCallback FromLua(const LuaCallback& fn) {
  if (fn.empty()) return {};
  return SdkCallback([fn](const std::string& json) { fn(json); }, fn.function_ref()->identity());
}

std::shared_ptr<SdkCallback> MakeSdkCallback(LuaCallback fn) {
  if (fn.empty()) throw std::invalid_argument("VornSDK_SdkCallback needs a function");
  return std::make_shared<SdkCallback>(FromLua(fn));
}
void CallSdkCallback(const std::shared_ptr<SdkCallback>& callback, std::string json) {
  if (callback) (*callback)(json);
}
SdkCallback Unwrap(const std::shared_ptr<SdkCallback>& callback) { return callback ? *callback : SdkCallback(); }

void AddShared(VornSDK& sdk, std::shared_ptr<SdkCallback> cb) { sdk.AddSdkCallBack(Unwrap(cb)); }
void AddSharedFn(VornSDK& sdk, LuaCallback fn) { sdk.AddSdkCallBack(FromLua(fn)); }
void DeleteShared(VornSDK& sdk, std::shared_ptr<SdkCallback> cb) { sdk.DeleteSdkCallBack(Unwrap(cb)); }
void DeleteSharedFn(VornSDK& sdk, LuaCallback fn) { sdk.DeleteSdkCallBack(FromLua(fn)); }
void AddKeyed(VornSDK& sdk, int32_t op, std::shared_ptr<SdkCallback> cb) { sdk.AddSdkCallback(op, Unwrap(cb)); }
void AddKeyedFn(VornSDK& sdk, int32_t op, LuaCallback fn) { sdk.AddSdkCallback(op, FromLua(fn)); }

// Reading gives the callbacks as they are now; setting one back later
// restores exactly those, without calling through the live list.
std::function<void(std::string)> GetShared(const VornSDK& sdk) {
  auto snapshot = std::make_shared<SdkMulticast>(sdk.onSdkCallback());
  if (snapshot->empty()) return nullptr;
  return [snapshot](std::string json) { snapshot->Invoke(json); };
}
void SetShared(VornSDK& sdk, LuaCallback fn) { sdk.onSdkCallback().Set(FromLua(fn)); }

void GetScreenMaxSize(const VornSDK& sdk, lbind::Out<int32_t> width, lbind::Out<int32_t> height) {
  auto [w, h] = sdk.GetScreenMaxSize();
  width = w;
  height = h;
}

void BindOperations(Sdk& c) {
  // Channels.
  Bind<"CallAndroidSDKFunc", S, S>(c);
  Bind<"CallAndroidSDKResultFunc", S, S>(c);
  Bind<"CallIOSSDKFunc", S, S>(c);
  Bind<"CallOSXSDKFunc", S, S>(c);
  // Login and accounts.
  Bind<"Login", I, S>(c);
  Bind<"Login", S>(c);
  Bind<"TpLoginNew", S>(c);
  Bind<"TpBind", S>(c);
  Bind<"TpUnbind", S>(c);
  Bind<"GetBindTpType">(c);
  Bind<"DoBeforeSwitch", S>(c);
  Bind<"DoBeforeSwitch", S, S>(c);
  Bind<"AfterAutoLogin">(c);
  Bind<"AfterAutoLogin", S, S, S>(c);
  Bind<"SetPlayerInfo", S, S, S>(c);
  Bind<"BindUserEmail", S, S>(c);
  Bind<"UnbindUserEmail", S>(c);
  Bind<"QueryUserEmail", S>(c);
  Bind<"CheckDiscordUserInServer", S>(c);
  // Payment and subscriptions.
  Bind<"DoPurchaseWithDefaultMethod", S, S, S, B>(c);
  Bind<"DoVerticalPay", S, S, S, S, S, S, B>(c);
  Bind<"buySubscribe", S, S, S>(c);
  Bind<"CheckSpecialOrder", S, S, S, S>(c);
  Bind<"OfferSpecialOrder", S, S>(c);
  Bind<"QueryRefillGiftbags", S>(c);
  Bind<"CreateRefillOrder", S, S, S>(c);
  Bind<"QueryGooglePrice", B>(c);
  Bind<"restoreSubscription", S, S, S>(c);
  Bind<"DoStandalonePay", I, S, S, S>(c);
  // Tracking and reports.
  Bind<"Tracking", S, S>(c);
  Bind<"FbTracking", S, D, S>(c);
  Bind<"AfTracking", S, S>(c);
  Bind<"TrackStart", I>(c);
  Bind<"LogEvent", S>(c);
  Bind<"LogProtoEvent", S>(c);
  Bind<"LogGameLoginEvent", S, I, S>(c);
  Bind<"AddPlayerState", L, S, S>(c);
  Bind<"ReportMessage", S>(c);
  Bind<"ReportMessageWithPingAddress", S, S, S>(c);
  Bind<"ReportMessageToBackupPlatform", S, S>(c);
  Bind<"LogNotificationEvent", I, I>(c);
  // Sharing and social.
  Bind<"ShareTextToOtherApp", S, S>(c);
  Bind<"GetInviterInfo">(c);
  Bind<"FbShare", B, S, S, S, S, S, S, S, S, S>(c);
  Bind<"TwitterShare", S, S, S, S, S, S>(c);
  Bind<"VKShare", S, S, S, S, S>(c);
  Bind<"INSShare", S, S>(c);
  Bind<"ShowDrelmLikesWindow", S, S>(c);
  // Notifications and permissions.
  Bind<"IsNotificationEnabled">(c);
  Bind<"JumpToAppSettings">(c);
  Bind<"ClearAllNotify">(c);
  Bind<"SetServerNotification", B>(c);
  Bind<"CheckPermission", I, S>(c);
  Bind<"RequestPermission", I, S>(c);
  Bind<"PopLocalIntentMsg">(c);
  Bind<"IsNotificationEnabledOSX">(c);
  Bind<"SetNotification", S, S>(c);
  Bind<"SetNotification", S, S, B>(c);
  // Help pages, forum and chat views.
  Bind<"OpenHelperActivity", I, I>(c);
  Bind<"OpenHelperActivityWithTitle", I, S>(c);
  Bind<"OpenForum", I, S, S>(c);
  Bind<"InitChatSystem", I, I, I, S>(c);
  Bind<"ShowOrHideChatView", B>(c);
  Bind<"InitGMChatSystem", I, I, I, S>(c);
  Bind<"ShowGMChatView", S>(c);
  Bind<"ShowGMChatView", S, S>(c);
  Bind<"HideGMChatView">(c);
  Bind<"OpenUrlWithLoginStatus", S>(c);
  Bind<"CloseWebView">(c);
  // Keyboard and screen.
  Bind<"GetKeyboardHeight">(c);
  Bind<"ShowKeyboard", I, B, B, B>(c);
  Bind<"ShowKeyboard">(c);
  Bind<"ForceFinishComposing">(c);
  Bind<"ChangeTopBar", I>(c);
  Bind<"GetHasNotch">(c);
  Bind<"GetAppMaxWidth">(c);
  Bind<"GetAppMaxHeight">(c);
  Bind<"SetKeyboardHook", S>(c);
  Bind<"GetCurrentScreenIndex">(c);
  // Device, network and diagnostics.
  Bind<"GetDeviceID">(c);
  Bind<"GetVPNInfo">(c);
  Bind<"GetLang">(c);
  Bind<"GetDeviceType">(c);
  Bind<"IsAndroidPad">(c);
  Bind<"AndroidOSVersion">(c);
  Bind<"GetDiskFreeSize">(c);
  Bind<"GetPingRes", S, B>(c);
  Bind<"CancelPing">(c);
  Bind<"UpLoadGameLogFile", S, S>(c);
  Bind<"TestSpeedFromUrls", S>(c);
  Bind<"RecommendedCDN">(c);
  Bind<"GetGPUInfo">(c);
  Bind<"GetCPUInfo">(c);
  Bind<"GetMemoryInfo">(c);
  Bind<"IsAvailableIOS14">(c);
  Bind<"IsATTStatusAuthorized">(c);
  Bind<"IsATTSystemDisabled">(c);
  Bind<"GetServerAppVersion">(c);
  // Files in shared storage.
  Bind<"ReadSdcardFile", S>(c);
  Bind<"WriteSdcardFile", S, S>(c);
  Bind<"DeleteSdcardFile", S>(c);
  // Images and screenshots.
  Bind<"PickupGallery">(c);
  Bind<"GetImageFromAlbum">(c);
  Bind<"GetImageFromAlbumToPhotoWall">(c);
  Bind<"TakePhoto">(c);
  Bind<"DownloadImageToAlbum", S>(c);
  Bind<"GetScreenShotBytes", F>(c);
  Bind<"GetLocalImagePath">(c);
  // A/B groups and experiments.
  Bind<"GetExperimentalGroupsByDeviceId", S>(c);
  Bind<"GetExperimentalGroupsByUserId", S>(c);
  Bind<"GetExperimentalGroupsByPlayerId", S, S, S, S>(c);
  Bind<"GetDeviceGroups", I, I, S>(c);
  Bind<"GetDeviceGroups", S>(c);
  Bind<"UploadTargetExperimentalLog", S, S, S, S, S>(c);
  // Performance monitoring.
  Bind<"InitAPMContext">(c);
  Bind<"MarkSceneLoad", S>(c);
  Bind<"MarkSceneFin", I>(c);
  Bind<"SetTargetFrameRate", I>(c);
  Bind<"SetAPMPlayerInfo", S>(c);
  Bind<"SetQualityLevelAndResolution", I, I>(c);
  // Application.
  Bind<"QuitGame">(c);
  Bind<"UpdateAppBySDK">(c);
  Bind<"TempFunc", S>(c);
  Bind<"CallLanucherToForeground">(c);
  Bind<"CloseAndRestart">(c);
  Bind<"Test">(c);
}

}  // namespace

void RegisterVornSDK(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<SdkCallback>("VornSDK_SdkCallback")
      .Factory<&MakeSdkCallback>()
      .Meta<&CallSdkCallback>("__call");

  Sdk sdk = global.Class<VornSDK>("VornSDK");
  sdk.StaticReadOnly<&VornSDK::Instance>("Instance")
      .Static<&VornSDK::GetDeviceLang>("GetDeviceLang")
      .Static<&VornSDK::GetAndroidOSVersion>("GetAndroidOSVersion")
      .Static<&VornSDK::ReadSDCardFile>("ReadSDCardFile")
      .Static<&VornSDK::WriteSDCardFile>("WriteSDCardFile")
      .Static<&VornSDK::DeleteSDCardFile>("DeleteSDCardFile")
      .Static<&VornSDK::SetAppUserModelID>("SetAppUserModelID")
      .Property<&GetShared, &SetShared>("onSdkCallback")
      .Property<&VornSDK::chatTexture, &VornSDK::set_chatTexture>("chatTexture")
      .Method<&AddShared>("AddSdkCallBack")
      .Method<&AddSharedFn>("AddSdkCallBack")
      .Method<&DeleteShared>("DeleteSdkCallBack")
      .Method<&DeleteSharedFn>("DeleteSdkCallBack")
      .Method<&AddKeyed>("AddSdkCallback")
      .Method<&AddKeyedFn>("AddSdkCallback")
      .Method<static_cast<void (VornSDK::*)(int32_t)>(&VornSDK::RemoveSdkCallback)>("RemoveSdkCallback")
      .Method<&VornSDK::RemoveAllSdkCallback>("RemoveAllSdkCallback")
      .Method<&VornSDK::SetSDKLanguage>("SetSDKLanguage")
      .Method<&VornSDK::CallNative>("CallNative")
      .Method<&VornSDK::CallGMNative>("CallGMNative")
      .Method<&VornSDK::CallNativeThread>("CallNativeThread")
      .Method<&VornSDK::GetScreenShot>("GetScreenShot")
      .Method<&GetScreenMaxSize>("GetScreenMaxSize");
  BindOperations(sdk);
}

}  // namespace vorn
