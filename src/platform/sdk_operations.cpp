/*
 * Builds the table that maps an operation's name and argument count to the way it is carried out,
 * and converts arguments to the kinds a row asks for. Small builder functions fill an Operation
 * for one Via each, BuildTable lists the rows, and SdkOperations builds them once and shares them.
 * A caller finds its row with FindSdkOperation and needs to pass the arguments through ConvertArg
 * first, because handlers and parameter texts read them by exact kind. The login rows run through
 * LoginType, LoginByType and LoginMethod, which turn a code or number into a native call.
 */
#include "platform/sdk_operations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "kiln/engine.h"
#include "platform/sdk_json.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

using Via = Operation::Via;
using R = OpResultType;
constexpr ParamKind S = ParamKind::String;
constexpr ParamKind I = ParamKind::Int;
constexpr ParamKind B = ParamKind::Bool;
constexpr ParamKind D = ParamKind::Double;
constexpr ParamKind F = ParamKind::Float;
constexpr ParamKind L = ParamKind::Long;

// Str and Int expect an argument that already has the row's kind: std::get throws
// std::bad_variant_access on another alternative, and the index is not checked against the number
// of arguments.
const std::string& Str(const OpArgs& a, size_t i) { return std::get<std::string>(a[i]); }
int32_t Int(const OpArgs& a, size_t i) { return std::get<int32_t>(a[i]); }

std::vector<size_t> InOrder(size_t n) {
  std::vector<size_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = i;
  return v;
}

// A direct call with the operation's own arguments in their own order.
Operation Direct(std::string_view name, std::string_view native, std::vector<ParamKind> params,
                 R result = R::Void) {
  Operation op;
  op.name = name;
  op.native = native;
  // The count has to be taken before the next line moves params away.
  op.pass = InOrder(params.size());
  op.params = std::move(params);
  op.result = result;
  op.via = Via::Direct;
  return op;
}

// A direct call passing only some arguments, or in another order.
Operation Reordered(std::string_view name, std::string_view native, std::vector<ParamKind> params,
                    std::vector<size_t> pass) {
  // Starts from the direct row and replaces only its order. params still describes what the script
  // passes, so pass may be shorter: {1} over {I, S} hands on the second argument alone, and {2, 1,
  // 0, 3} turns (a, b, c, d) into (c, b, a, d).
  Operation op = Direct(name, native, std::move(params));
  op.pass = std::move(pass);
  return op;
}

// The channel decides the result: SdkResult gives back a string, CallSdk nothing. The text
// function makes the single parameter that goes with the method name, so pass stays empty.
Operation Channel(Via via, std::string_view name, std::string_view method,
                  std::vector<ParamKind> params, Operation::ParamText text) {
  Operation op;
  op.name = name;
  op.native = method;
  op.params = std::move(params);
  op.result = via == Via::SdkResult ? R::String : R::Void;
  op.via = via;
  op.param_text = std::move(text);
  return op;
}

Operation CallSdk(std::string_view name, std::string_view method, std::vector<ParamKind> params,
                  Operation::ParamText text) {
  return Channel(Via::CallSdk, name, method, std::move(params), std::move(text));
}

Operation Constant(std::string_view name, OpResult value) {
  Operation op;
  op.name = name;
  // Taking the kind from the value keeps the two in agreement; it must be read before the value is
  // moved into the row.
  op.result = ext::native::TypeOf(value);
  op.via = Via::Constant;
  op.constant = std::move(value);
  return op;
}

// Does nothing on this platform.
Operation Nothing(std::string_view name, std::vector<ParamKind> params = {}) {
  // The parameter list matters although nothing is called, since FindSdkOperation matches on its
  // size: SetNotification is found with two or three arguments. The result stays Void.
  Operation op;
  op.name = name;
  op.params = std::move(params);
  op.via = Via::None;
  return op;
}

// For rows that need a decision or some arithmetic around the native call. The result kind is
// stated by hand, so it has to agree with what the handler returns.
Operation Custom(std::string_view name, std::vector<ParamKind> params, R result,
                 Operation::Handler handler) {
  Operation op;
  op.name = name;
  op.params = std::move(params);
  op.result = result;
  op.via = Via::Handler;
  op.handler = std::move(handler);
  return op;
}

// Clears the script flag on a finished row. FindSdkOperation does not test the flag, so it still
// finds such a row.
Operation Internal(Operation op) {
  op.script = false;
  return op;
}

OpResult SdkCall(VornSDK& sdk, std::string_view method, std::string param) {
  return sdk.CallDirect("kilnCallSdk", R::Void, {std::string(method), std::move(param)});
}

// Numbers without a case, such as 0, 4 and 9, fall to the plain "login". 10 and 11 are handled
// earlier by LoginByType. The views point at literals and stay valid after the return.
std::string_view LoginMethod(int32_t tp) {
  switch (tp) {
    case 1: return "fbLogin";
    case 2: return "googleLogin";
    case 5: return "lineLogin";
    case 6: return "twitterLogin";
    case 7: return "vkLogin";
    case 8: return "amazonLogin";
    case 12: return "yandexLogin";
    case 13: return "epicLogin";
    default: return "login";
  }
}

// Matches the code exactly, case included. An unknown code gives 0, which LoginMethod turns into
// "login"; "twitter" gives 6 and so "twitterLogin".
int32_t LoginType(std::string_view code) {
  static constexpr std::pair<std::string_view, int32_t> kCodes[] = {
      {"fb", 1},    {"google", 2}, {"agc", 4},    {"line", 5},      {"twitter", 6}, {"vk", 7},
      {"amazon", 8}, {"apple", 9},  {"gpg", 10},  {"gpg_new", 11}, {"yandex", 12}};
  for (const auto& [name, tp] : kCodes)
    if (name == code) return tp;
  return 0;
}

// Types 10 and 11 travel by name through the generic channel with an empty parameter. They must be
// tested first, because LoginMethod has no case for them and would answer "login".
OpResult LoginByType(VornSDK& sdk, int32_t tp) {
  if (tp == 10) return SdkCall(sdk, "gpgLogin", "");
  if (tp == 11) return SdkCall(sdk, "gpgLoginNew", "");
  return sdk.CallDirect(LoginMethod(tp), R::Void, {});
}

// Changes only the bytes A to Z, whatever the locale, so multi-byte UTF-8 characters pass through
// unchanged: "zh_CN" becomes "zh_cn".
std::string LowerInvariant(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A name may appear more than once as long as the parameter counts differ, as with Login (two and
// one) and ShowKeyboard (four and none). The lookup returns the first match, so a second row with
// the same name and count would never be reached through it. Names are stored as string views and
// have to outlive the table, which the literals here do.
std::vector<Operation> BuildTable() {
  // Hands the script's own text on unchanged; fits only rows whose first parameter is a string.
  auto first = [](const OpArgs& a) { return Str(a, 0); };
  auto empty = [](const OpArgs&) { return std::string(); };
  return {
      // Outgoing channels.
      Direct("CallAndroidSDKFunc", "kilnCallSdk", {S, S}),
      Direct("CallAndroidSDKResultFunc", "getSdkResult", {S, S}, R::String),
      Nothing("CallIOSSDKFunc", {S, S}),
      Nothing("CallOSXSDKFunc", {S, S}),

      // Login and accounts.
      Custom("Login", {I, S}, R::Void, [](VornSDK& sdk, const OpArgs& a) { return LoginByType(sdk, Int(a, 0)); }),
      Custom("Login", {S}, R::Void,
             [](VornSDK& sdk, const OpArgs& a) { return LoginByType(sdk, LoginType(Str(a, 0))); }),
      CallSdk("TpLoginNew", "tpLoginNew", {S}, [](const OpArgs& a) { return sdk_json::TpLogin(Str(a, 0)); }),
      Direct("TpBind", "tpBind", {S}),
      Direct("TpUnbind", "tpUnbind", {S}),
      Direct("GetBindTpType", "getBindTpType", {}),
      Direct("DoBeforeSwitch", "getTpUserGameInfo", {S}),
      Direct("AfterAutoLogin", "afterAutoLogin", {}),
      Direct("SetPlayerInfo", "setPlayerInfo", {S, S, S}),
      Nothing("DoBeforeSwitch", {S, S}),
      Nothing("AfterAutoLogin", {S, S, S}),
      Nothing("BindUserEmail", {S, S}),
      Nothing("UnbindUserEmail", {S}),
      Nothing("QueryUserEmail", {S}),
      Nothing("CheckDiscordUserInServer", {S}),

      // Payment and subscriptions.
      Direct("DoPurchaseWithDefaultMethod", "doPurchaseWithDefaultMethod", {S, S, S, B}),
      Direct("DoVerticalPay", "doVerticalPay", {S, S, S, S, S, S, B}),
      Direct("buySubscribe", "buySubscribe", {S, S, S}),
      Reordered("CheckSpecialOrder", "checkSpecialOrder", {S, S, S, S}, {2, 1, 0, 3}),
      Direct("OfferSpecialOrder", "offerSpecialOrder", {S, S}),
      Direct("QueryRefillGiftbags", "queryRefillGiftbags", {S}),
      Direct("CreateRefillOrder", "createRefillOrder", {S, S, S}),
      Direct("QueryGooglePrice", "queryGooglePrice", {B}),
      Nothing("restoreSubscription", {S, S, S}),
      Nothing("DoStandalonePay", {I, S, S, S}),

      // Tracking and reports.
      Direct("Tracking", "tracking", {S, S}),
      Direct("FbTracking", "fbTracking", {S, D, S}),
      Direct("AfTracking", "afTracking", {S, S}),
      Direct("TrackStart", "trackStart", {I}),
      Direct("LogEvent", "logEvent", {S}),
      CallSdk("LogProtoEvent", "logProtoEvent", {S}, first),
      Direct("LogGameLoginEvent", "logGameLoginEvent", {S, I, S}),
      CallSdk("AddPlayerState", "addPlayerState", {L, S, S},
              [](const OpArgs& a) {
                // The first parameter is declared L, so it is read as int64_t. Reading it with Int
                // would throw even for a small timestamp.
                return sdk_json::PlayerState(std::get<int64_t>(a[0]), Str(a, 1), Str(a, 2));
              }),
      Direct("ReportMessage", "reportMessage", {S}),
      Direct("ReportMessageWithPingAddress", "reportMessageWithPingAddress", {S, S, S}),
      Direct("ReportMessageToBackupPlatform", "reportMessageToBackupPlatform", {S, S}),
      Nothing("LogNotificationEvent", {I, I}),

      // Sharing and social.
      Direct("ShareTextToOtherApp", "shareTextToOtherApp", {S, S}),
      Direct("GetInviterInfo", "getInviterInfo", {}),
      Direct("FbShare", "fbShare", {B, S, S, S, S, S, S, S, S, S}),
      Direct("TwitterShare", "twitterShare", {S, S, S, S, S, S}),
      Reordered("VKShare", "vkShare", {S, S, S, S, S}, {2, 0, 1, 3, 4}),
      Direct("INSShare", "insShare", {S, S}),
      Direct("ShowDrelmLikesWindow", "showDrelmLikesWindow", {S, S}),

      // Notifications and permissions.
      Direct("IsNotificationEnabled", "isNotificationEnabled", {}, R::Bool),
      Direct("JumpToAppSettings", "jumpToAppSettings", {}),
      Direct("ClearAllNotify", "clearAllNotify", {}),
      Direct("SetServerNotification", "setServerNotification", {B}),
      Direct("CheckPermission", "checkPermission", {I, S}),
      Direct("RequestPermission", "requestPermission", {I, S}),
      Direct("PopLocalIntentMsg", "popLocalIntentMsg", {}, R::String),
      Nothing("IsNotificationEnabledOSX"),
      Nothing("SetNotification", {S, S}),
      Nothing("SetNotification", {S, S, B}),

      // Help pages, forum and chat views.
      Reordered("OpenHelperActivity", "openHelperActivity", {I, I}, {1}),
      Reordered("OpenHelperActivityWithTitle", "openHelperActivityWithTitle", {I, S}, {1}),
      Reordered("OpenForum", "openForum", {I, S, S}, {1, 2}),
      Direct("InitChatSystem", "initChatSystem", {I, I, I, S}),
      Direct("ShowOrHideChatView", "showOrHideChatView", {B}),
      Direct("InitGMChatSystem", "initGMChatSystem", {I, I, I, S}),
      Direct("ShowGMChatView", "showGMChatView", {S}),
      Direct("ShowGMChatView", "showGMChatView", {S, S}),
      Direct("HideGMChatView", "hideGMChatView", {}),
      Nothing("OpenUrlWithLoginStatus", {S}),
      Nothing("CloseWebView"),

      // Keyboard and screen.
      Custom("GetKeyboardHeight", {}, R::Int32,
             [](VornSDK& sdk, const OpArgs&) -> OpResult {
               const auto native = std::get<int32_t>(sdk.CallDirect("getKeyboardHeight", R::Int32, {}));
               // The keyboard height is the screen height less the native number: a screen of 2400
               // and a native 1500 give 900. The subtraction runs in 64 bits because a large
               // negative native number would overflow 32.
               const int64_t height = int64_t{sdk.engine().screen().height} - native;
               // Brings the difference back into range before the cast: 1080 less -2147483648 is
               // 2147484728, which is returned as 2147483647.
               return static_cast<int32_t>(std::clamp<int64_t>(height, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max()));
             }),
      Direct("ShowKeyboard", "showKeyboard", {I, B, B, B}),
      Direct("ShowKeyboard", "showKeyboard", {}),
      Internal(Direct("HideKeyboard", "hideKeyboard", {})),
      Direct("ForceFinishComposing", "forceFinishComposing", {}),
      Internal(Direct("ToggleKeyboard", "toggleKeyboard", {})),
      Direct("ChangeTopBar", "changeTopBar", {I}),
      Constant("GetHasNotch", false),
      Constant("GetAppMaxWidth", int32_t{1920}),
      Constant("GetAppMaxHeight", int32_t{1080}),
      Nothing("SetKeyboardHook", {S}),
      Nothing("GetCurrentScreenIndex"),

      // Device, network and diagnostics.
      Direct("GetDeviceID", "getDeviceID", {}, R::String),
      Direct("GetVPNInfo", "getVPNInfo", {}, R::String),
      Custom("GetLang", {}, R::String,
             [](VornSDK& sdk, const OpArgs&) -> OpResult {
               return LowerInvariant(std::get<std::string>(sdk.CallDirect("getLang", R::String, {})));
             }),
      Direct("GetDeviceType", "getDeviceType", {}, R::String),
      Direct("IsAndroidPad", "isPad", {}, R::Bool),
      Direct("AndroidOSVersion", "androidOSVersion", {}, R::Int32),
      Direct("GetDiskFreeSize", "getDiskFreeSize", {}, R::Int64),
      Direct("GetPingRes", "getPingRes", {S, B}),
      Direct("CancelPing", "shutdownPingAction", {}),
      Direct("UpLoadGameLogFile", "upLoadGameLogFile", {S, S}),
      CallSdk("TestSpeedFromUrls", "testSpeedFromUrls", {S}, first),
      CallSdk("RecommendedCDN", "recommendedCDN", {}, empty),
      Constant("GetGPUInfo", std::string()),
      Constant("GetCPUInfo", std::string()),
      Constant("GetMemoryInfo", std::string()),
      Constant("IsAvailableIOS14", false),
      Constant("IsATTStatusAuthorized", false),
      Constant("IsATTSystemDisabled", false),
      Nothing("GetServerAppVersion"),

      // Files in shared storage.
      Direct("ReadSdcardFile", "readSdcardFile", {S}, R::String),
      Direct("WriteSdcardFile", "writeSdcardFile", {S, S}, R::Bool),
      Direct("DeleteSdcardFile", "deleteSdcardFile", {S}, R::Bool),

      // Images and screenshots.
      Direct("PickupGallery", "pickupGallery", {}),
      Direct("GetImageFromAlbum", "getImageFromAlbum", {}),
      Direct("GetImageFromAlbumToPhotoWall", "getImageFromAlbumToPhotoWall", {}),
      Direct("TakePhoto", "takePhoto", {}),
      Direct("DownloadImageToAlbum", "downloadImageToAlbum", {S}),
      Direct("GetScreenShotBytes", "getScreenShotBytes", {F}),
      Nothing("GetLocalImagePath"),

      // A/B groups and experiments.
      CallSdk("GetExperimentalGroupsByDeviceId", "getExperimentalGroupsByDeviceId", {S},
              [](const OpArgs& a) { return sdk_json::Scene(Str(a, 0)); }),
      CallSdk("GetExperimentalGroupsByUserId", "getExperimentalGroupsByUserId", {S},
              [](const OpArgs& a) { return sdk_json::Scene(Str(a, 0)); }),
      CallSdk("GetExperimentalGroupsByPlayerId", "getExperimentalGroupsByPlayerId", {S, S, S, S},
              [](const OpArgs& a) {
                // The order has to be that of PlayerGroups: scene, player id, create time, server
                // id. All four are strings, so a swap would still compile.
                return sdk_json::PlayerGroups(Str(a, 0), Str(a, 1), Str(a, 2), Str(a, 3));
              }),
      Custom("GetDeviceGroups", {I, I, S}, R::String,
             [](VornSDK& sdk, const OpArgs& a) {
               std::string json = sdk_json::DeviceGroups(Int(a, 0), Int(a, 1), Str(a, 2));
               sdk.engine().debug().Log(fmt::format("======={}", json));
               // This overload builds the JSON from three arguments, while the one-argument row
               // below sends text the script made itself. Both pass the same method name, so a
               // change to it concerns both rows.
               return sdk.CallDirect("getSdkResult", R::String, {std::string("devideGroups"), std::move(json)});
             }),
      Channel(Via::SdkResult, "GetDeviceGroups", "devideGroups", {S}, first),
      CallSdk("UploadTargetExperimentalLog", "uploadTargetExperimentalLog", {S, S, S, S, S},
              [](const OpArgs& a) {
                return sdk_json::TargetExperimentalLog(Str(a, 0), Str(a, 1), Str(a, 2), Str(a, 3), Str(a, 4));
              }),

      // Performance monitoring.
      Direct("InitAPMContext", "initContext", {}),
      Direct("MarkSceneLoad", "markSceneLoad", {S}),
      Direct("MarkSceneFin", "markSceneFin", {I}),
      Direct("SetTargetFrameRate", "setTargetFrameRate", {I}),
      Direct("SetAPMPlayerInfo", "setAPMPlayerInfo", {S}),
      Direct("SetQualityLevelAndResolution", "setQualityLevelAndResolution", {I, I}),

      // Application.
      Direct("QuitGame", "quitGame", {}),
      Direct("UpdateAppBySDK", "updateAppBySDK", {}),
      Direct("TempFunc", "tempFunc", {S}),
      Nothing("CallLanucherToForeground"),
      Nothing("CloseAndRestart"),
      Nothing("Test"),
  };
}

}  // namespace

// The table is built on the first call, which C++ makes thread-safe for a local static, and is
// only read afterwards. The span, and the pointers FindSdkOperation returns into it, stay valid
// until static destruction.
std::span<const Operation> SdkOperations() {
  static const std::vector<Operation> table = BuildTable();
  return table;
}

// Compares the name and the exact argument count, not the kinds. Login with a single number
// therefore finds the {S} row, and the mismatch shows up only when the argument is converted.
const Operation* FindSdkOperation(std::string_view name, size_t arg_count) {
  for (const Operation& op : SdkOperations())
    if (op.name == name && op.params.size() == arg_count) return &op;
  return nullptr;
}

// The names follow the order of ParamKind, whose value is the index; a new kind needs its name at
// the same position.
std::string_view NameOf(ParamKind kind) {
  static constexpr std::string_view kNames[] = {"string", "int", "bool", "double", "float", "long"};
  return kNames[static_cast<size_t>(kind)];
}

// Returns a variant holding exactly the alternative that kind stands for, so a later std::get
// succeeds. Strings and bools are taken only from their own kind: a number is not turned into
// text, and 0 does not count as false.
OpArg ConvertArg(const OpArg& arg, ParamKind kind, std::string_view op, size_t index) {
  // Throws on every call; the OpArg return type just lets the cases write "return fail()". The
  // index counts from zero and the message from one, so index 0 reads "Login: argument 1 must be
  // string".
  auto fail = [&]() -> OpArg {
    throw std::invalid_argument(fmt::format("{}: argument {} must be {}", op, index + 1, NameOf(kind)));
  };
  // Gathers int32, int64 and double into one int64_t, then checks the target's range: 3000000000
  // fits a Long but not an Int. Bool, float and string arguments give nullopt.
  auto as_integer = [&](auto lo, auto hi) -> std::optional<int64_t> {
    int64_t v = 0;
    if (auto* i = std::get_if<int32_t>(&arg)) v = *i;
    else if (auto* l = std::get_if<int64_t>(&arg)) v = *l;
    else if (auto* d = std::get_if<double>(&arg)) {
      // A double has to be finite and whole: 3.0 becomes 3, while 3.5 is refused. The bound 9.2e18
      // lies just under 2^63 (about 9.223e18), from where on the cast below would be undefined.
      if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.2e18) return std::nullopt;
      v = static_cast<int64_t>(*d);
    } else {
      return std::nullopt;
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
  };
  auto as_real = [&]() -> std::optional<double> {
    if (auto* d = std::get_if<double>(&arg)) return *d;
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* i = std::get_if<int32_t>(&arg)) return *i;
    if (auto* l = std::get_if<int64_t>(&arg)) return static_cast<double>(*l);
    return std::nullopt;
  };
  switch (kind) {
    case ParamKind::String:
      if (auto* s = std::get_if<std::string>(&arg)) return *s;
      return fail();
    case ParamKind::Bool:
      if (auto* b = std::get_if<bool>(&arg)) return *b;
      return fail();
    case ParamKind::Int:
      if (auto v = as_integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
        return static_cast<int32_t>(*v);
      return fail();
    case ParamKind::Long:
      if (auto v = as_integer(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
        return *v;
      return fail();
    case ParamKind::Double:
      if (auto v = as_real()) return *v;
      return fail();
    case ParamKind::Float:
      // The cast selects the float alternative; without it the variant would hold a double, and
      // std::get<float> would throw.
      if (auto v = as_real()) return static_cast<float>(*v);
      return fail();
  }
  return fail();
}

}  // namespace vorn
