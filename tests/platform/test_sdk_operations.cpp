/*
 * Holds a table of operations, each with its script-side arguments and the one native call it must
 * turn into, and runs it through the bridge against a recording fake. A second test walks the real
 * operation table and demands a matching row here, so the two tables have to change together. The
 * remaining tests cover operations that make no native call, fixed answers, conversion of native
 * results and refusal of bad input. The fake activity from the fixture collects calls across a
 * whole test, so a test that counts per operation clears it first.
 */
#include "platform/sdk_operations.h"

#include <gtest/gtest.h>

#include <set>

#include "sdk_fixture.h"

namespace {

using ext::native::Args;
using ext::native::Result;
using ext::native::ResultType;
using vorn::OpArgs;

// Makes a real std::string from a literal, so a row holds a text argument and not a bare character
// pointer.
std::string s(const char* text) { return text; }

// One operation as the native layer must see it.
struct Expect {
  // The name given to Invoke. It may appear in several rows, since one operation can accept
  // different argument lists or choose its native method by value.
  const char* op;
  // Arguments as the caller passes them; their number also forms part of the key in the
  // completeness test below.
  OpArgs in;
  // The native method's exact name, which can differ from op in more than case: CancelPing calls
  // shutdownPingAction and IsAndroidPad calls isPad.
  const char* method;
  // Arguments as the native side must receive them, after reordering, dropping or packing into
  // JSON. An empty list means the method is called with no arguments, not that the arguments go
  // unchecked.
  Args out;
  // The return type the bridge must ask the native layer for. Rows that leave it out expect Void,
  // so an operation that returns something has to name its type here.
  ResultType result = ResultType::Void;
};

// Builds the argument list of kilnCallSdk, the generic channel: the inner method's name first,
// then a single text parameter. Operations with several values put them into that one text as
// JSON.
Args Sdk(const char* method, std::string param) { return {s(method), std::move(param)}; }

// Shared by the call test and the completeness test. The rows are built once, on the first call,
// and returned by reference. To add an operation that reaches the native layer, add its row here
// too, or the completeness test fails.
const std::vector<Expect>& Expectations() {
  // Arguments within a row mostly have different values so that a swap shows. CheckSpecialOrder
  // takes C, S, P, E and must send P, S, C, E; VKShare takes title, link, msg and sends msg,
  // title, link. Login by number drops its second argument, and the two forms can differ: number
  // 13 calls epicLogin while the code "epic" calls login. AddPlayerState uses an int64_t because
  // 1700000000123 doesn't fit in 32 bits, and sends it as quoted text. GetDeviceGroups takes
  // either ready text or three values it packs into JSON; both forms end in getSdkResult.
  static const std::vector<Expect> rows = {
      // Outgoing channels.
      {"CallAndroidSDKFunc", {s("m"), s("{}")}, "kilnCallSdk", {s("m"), s("{}")}},
      {"CallAndroidSDKResultFunc", {s("m"), s("{}")}, "getSdkResult", {s("m"), s("{}")}, ResultType::String},
      // Login by provider number; codes 3, 4 and 9 have no method of their own.
      {"Login", {1, s("j")}, "fbLogin", {}},
      {"Login", {2, s("j")}, "googleLogin", {}},
      {"Login", {3, s("j")}, "login", {}},
      {"Login", {5, s("j")}, "lineLogin", {}},
      {"Login", {6, s("j")}, "twitterLogin", {}},
      {"Login", {7, s("j")}, "vkLogin", {}},
      {"Login", {8, s("j")}, "amazonLogin", {}},
      {"Login", {10, s("j")}, "kilnCallSdk", Sdk("gpgLogin", "")},
      {"Login", {11, s("j")}, "kilnCallSdk", Sdk("gpgLoginNew", "")},
      {"Login", {12, s("j")}, "yandexLogin", {}},
      {"Login", {13, s("j")}, "epicLogin", {}},
      // Login by provider code.
      {"Login", {s("fb")}, "fbLogin", {}},
      {"Login", {s("google")}, "googleLogin", {}},
      {"Login", {s("agc")}, "login", {}},
      {"Login", {s("line")}, "lineLogin", {}},
      {"Login", {s("twitter")}, "twitterLogin", {}},
      {"Login", {s("vk")}, "vkLogin", {}},
      {"Login", {s("amazon")}, "amazonLogin", {}},
      {"Login", {s("apple")}, "login", {}},
      {"Login", {s("gpg")}, "kilnCallSdk", Sdk("gpgLogin", "")},
      {"Login", {s("gpg_new")}, "kilnCallSdk", Sdk("gpgLoginNew", "")},
      {"Login", {s("yandex")}, "yandexLogin", {}},
      {"Login", {s("epic")}, "login", {}},
      {"TpLoginNew", {s("fb")}, "kilnCallSdk", Sdk("tpLoginNew", R"({"tpCode":"fb"})")},
      {"TpBind", {s("fb")}, "tpBind", {s("fb")}},
      {"TpUnbind", {s("fb")}, "tpUnbind", {s("fb")}},
      {"GetBindTpType", {}, "getBindTpType", {}},
      {"DoBeforeSwitch", {s("vk")}, "getTpUserGameInfo", {s("vk")}},
      {"AfterAutoLogin", {}, "afterAutoLogin", {}},
      {"SetPlayerInfo", {s("1"), s("n"), s("d")}, "setPlayerInfo", {s("1"), s("n"), s("d")}},
      // Payment.
      {"DoPurchaseWithDefaultMethod", {s("c"), s("s"), s("p"), true}, "doPurchaseWithDefaultMethod",
       {s("c"), s("s"), s("p"), true}},
      {"DoVerticalPay", {s("c"), s("m"), s("s"), s("p"), s("n"), s("9.99"), false}, "doVerticalPay",
       {s("c"), s("m"), s("s"), s("p"), s("n"), s("9.99"), false}},
      {"buySubscribe", {s("c"), s("s"), s("p")}, "buySubscribe", {s("c"), s("s"), s("p")}},
      {"CheckSpecialOrder", {s("C"), s("S"), s("P"), s("E")}, "checkSpecialOrder", {s("P"), s("S"), s("C"), s("E")}},
      {"OfferSpecialOrder", {s("p"), s("o")}, "offerSpecialOrder", {s("p"), s("o")}},
      {"QueryRefillGiftbags", {s("pl")}, "queryRefillGiftbags", {s("pl")}},
      {"CreateRefillOrder", {s("g"), s("s"), s("p")}, "createRefillOrder", {s("g"), s("s"), s("p")}},
      {"QueryGooglePrice", {true}, "queryGooglePrice", {true}},
      // Tracking and reports.
      {"Tracking", {s("e"), s("{}")}, "tracking", {s("e"), s("{}")}},
      {"FbTracking", {s("e"), 2.5, s("{}")}, "fbTracking", {s("e"), 2.5, s("{}")}},
      {"AfTracking", {s("e"), s("{}")}, "afTracking", {s("e"), s("{}")}},
      {"TrackStart", {77}, "trackStart", {77}},
      {"LogEvent", {s("x")}, "logEvent", {s("x")}},
      {"LogProtoEvent", {s("x")}, "kilnCallSdk", Sdk("logProtoEvent", "x")},
      {"LogGameLoginEvent", {s("i"), -15, s("1.0")}, "logGameLoginEvent", {s("i"), -15, s("1.0")}},
      {"AddPlayerState", {int64_t{1700000000123}, s("st"), s("sc")}, "kilnCallSdk",
       Sdk("addPlayerState", R"({"timestamp":"1700000000123","state":"st","sceneName":"sc"})")},
      {"ReportMessage", {s("m")}, "reportMessage", {s("m")}},
      {"ReportMessageWithPingAddress", {s("m"), s("a"), s("8080")}, "reportMessageWithPingAddress",
       {s("m"), s("a"), s("8080")}},
      {"ReportMessageToBackupPlatform", {s("m"), s("d")}, "reportMessageToBackupPlatform", {s("m"), s("d")}},
      // Sharing.
      {"ShareTextToOtherApp", {s("t"), s("u")}, "shareTextToOtherApp", {s("t"), s("u")}},
      {"GetInviterInfo", {}, "getInviterInfo", {}},
      {"FbShare", {true, s("h"), s("t"), s("l"), s("m"), s("i"), s("g"), s("q"), s("p"), s("y")}, "fbShare",
       {true, s("h"), s("t"), s("l"), s("m"), s("i"), s("g"), s("q"), s("p"), s("y")}},
      {"TwitterShare", {s("t"), s("l"), s("d"), s("i"), s("h"), s("y")}, "twitterShare",
       {s("t"), s("l"), s("d"), s("i"), s("h"), s("y")}},
      {"VKShare", {s("title"), s("link"), s("msg"), s("img"), s("type")}, "vkShare",
       {s("msg"), s("title"), s("link"), s("img"), s("type")}},
      {"INSShare", {s("i"), s("t")}, "insShare", {s("i"), s("t")}},
      {"ShowDrelmLikesWindow", {s("u"), s("i")}, "showDrelmLikesWindow", {s("u"), s("i")}},
      // Notifications and permissions.
      {"IsNotificationEnabled", {}, "isNotificationEnabled", {}, ResultType::Bool},
      {"JumpToAppSettings", {}, "jumpToAppSettings", {}},
      {"ClearAllNotify", {}, "clearAllNotify", {}},
      {"SetServerNotification", {false}, "setServerNotification", {false}},
      {"CheckPermission", {5, s("cam")}, "checkPermission", {5, s("cam")}},
      {"RequestPermission", {5, s("cam")}, "requestPermission", {5, s("cam")}},
      {"PopLocalIntentMsg", {}, "popLocalIntentMsg", {}, ResultType::String},
      // Help pages and chat views: the width never reaches the native side.
      {"OpenHelperActivity", {720, 42}, "openHelperActivity", {42}},
      {"OpenHelperActivityWithTitle", {720, s("t")}, "openHelperActivityWithTitle", {s("t")}},
      {"OpenForum", {720, s("t"), s("u")}, "openForum", {s("t"), s("u")}},
      {"InitChatSystem", {1, 2, 3, s("v")}, "initChatSystem", {1, 2, 3, s("v")}},
      {"ShowOrHideChatView", {true}, "showOrHideChatView", {true}},
      {"InitGMChatSystem", {1, 2, 3, s("v")}, "initGMChatSystem", {1, 2, 3, s("v")}},
      {"ShowGMChatView", {s("e")}, "showGMChatView", {s("e")}},
      {"ShowGMChatView", {s("e"), s("c")}, "showGMChatView", {s("e"), s("c")}},
      {"HideGMChatView", {}, "hideGMChatView", {}},
      // Keyboard and screen.
      {"GetKeyboardHeight", {}, "getKeyboardHeight", {}, ResultType::Int32},
      {"ShowKeyboard", {2, true, false, true}, "showKeyboard", {2, true, false, true}},
      {"ShowKeyboard", {}, "showKeyboard", {}},
      {"HideKeyboard", {}, "hideKeyboard", {}},
      {"ForceFinishComposing", {}, "forceFinishComposing", {}},
      {"ToggleKeyboard", {}, "toggleKeyboard", {}},
      {"ChangeTopBar", {1}, "changeTopBar", {1}},
      // Device, network and diagnostics.
      {"GetDeviceID", {}, "getDeviceID", {}, ResultType::String},
      {"GetVPNInfo", {}, "getVPNInfo", {}, ResultType::String},
      {"GetLang", {}, "getLang", {}, ResultType::String},
      {"GetDeviceType", {}, "getDeviceType", {}, ResultType::String},
      {"IsAndroidPad", {}, "isPad", {}, ResultType::Bool},
      {"AndroidOSVersion", {}, "androidOSVersion", {}, ResultType::Int32},
      {"GetDiskFreeSize", {}, "getDiskFreeSize", {}, ResultType::Int64},
      {"GetPingRes", {s("u"), true}, "getPingRes", {s("u"), true}},
      {"CancelPing", {}, "shutdownPingAction", {}},
      {"UpLoadGameLogFile", {s("p"), s("l")}, "upLoadGameLogFile", {s("p"), s("l")}},
      {"TestSpeedFromUrls", {s("u")}, "kilnCallSdk", Sdk("testSpeedFromUrls", "u")},
      {"RecommendedCDN", {}, "kilnCallSdk", Sdk("recommendedCDN", "")},
      // Shared storage.
      {"ReadSdcardFile", {s("p")}, "readSdcardFile", {s("p")}, ResultType::String},
      {"WriteSdcardFile", {s("p"), s("c")}, "writeSdcardFile", {s("p"), s("c")}, ResultType::Bool},
      {"DeleteSdcardFile", {s("p")}, "deleteSdcardFile", {s("p")}, ResultType::Bool},
      // Images.
      {"PickupGallery", {}, "pickupGallery", {}},
      {"GetImageFromAlbum", {}, "getImageFromAlbum", {}},
      {"GetImageFromAlbumToPhotoWall", {}, "getImageFromAlbumToPhotoWall", {}},
      {"TakePhoto", {}, "takePhoto", {}},
      {"DownloadImageToAlbum", {s("p")}, "downloadImageToAlbum", {s("p")}},
      {"GetScreenShotBytes", {0.5f}, "getScreenShotBytes", {0.5f}},
      // A/B groups.
      {"GetExperimentalGroupsByDeviceId", {s("s")}, "kilnCallSdk",
       Sdk("getExperimentalGroupsByDeviceId", R"({"scene":"s"})")},
      {"GetExperimentalGroupsByUserId", {s("s")}, "kilnCallSdk",
       Sdk("getExperimentalGroupsByUserId", R"({"scene":"s"})")},
      {"GetExperimentalGroupsByPlayerId", {s("s"), s("p"), s("nil"), s("9")}, "kilnCallSdk",
       Sdk("getExperimentalGroupsByPlayerId", R"({"scene":"s","playerID":"p","createTime":"0","serverID":"9"})")},
      {"GetDeviceGroups", {s("raw")}, "getSdkResult", {s("devideGroups"), s("raw")}, ResultType::String},
      {"GetDeviceGroups", {30, 70, s("k")}, "getSdkResult",
       {s("devideGroups"),
        s(R"({"groups":"[{\"ratio\":30,\"group_key\":\"A\"},{\"ratio\":70,\"group_key\":\"B\"}]","uniqueKey":"k"})")},
       ResultType::String},
      {"UploadTargetExperimentalLog", {s("e"), s("p"), s("n"), s("v"), s("g")}, "kilnCallSdk",
       Sdk("uploadTargetExperimentalLog",
           R"({"expID":"e","playerID":"p","eventName":"n","eventValue":"v","trackingGroup":"g"})")},
      // Performance monitoring.
      {"InitAPMContext", {}, "initContext", {}},
      {"MarkSceneLoad", {s("s")}, "markSceneLoad", {s("s")}},
      {"MarkSceneFin", {3}, "markSceneFin", {3}},
      {"SetTargetFrameRate", {30}, "setTargetFrameRate", {30}},
      {"SetAPMPlayerInfo", {s("i")}, "setAPMPlayerInfo", {s("i")}},
      {"SetQualityLevelAndResolution", {2, 1}, "setQualityLevelAndResolution", {2, 1}},
      // Application.
      {"QuitGame", {}, "quitGame", {}},
      {"UpdateAppBySDK", {}, "updateAppBySDK", {}},
      {"TempFunc", {s("x")}, "tempFunc", {s("x")}},
  };
  return rows;
}

// Adds nothing to the fixture; it only gives these tests their own suite name.
class SdkOperations : public vorn_test::SdkFixture {};

TEST_F(SdkOperations, EachOperationCallsItsNativeMethodWithArgumentsInOrder) {
  // One bridge serves the whole table, so the rows also show that an operation leaves nothing
  // behind that disturbs the next.
  vorn::VornSDK& sdk = MakeBridge();
  for (const Expect& e : Expectations()) {
    // Without this the list would keep growing, and both the count of one and index 0 below would
    // refer to earlier rows.
    native.ClearCalls();
    sdk.Invoke(e.op, e.in);
    auto calls = native.calls();
    // Names the row in any failure below. The expected arguments are included because the
    // operation name alone doesn't tell the many Login rows apart.
    SCOPED_TRACE(std::string(e.op) + ext::native::Describe(e.out));
    // An assertion, because calls[0] is read next. It ends the test at the first row with no call
    // or with more than one, so later rows aren't reported until that row passes.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, e.method);
    EXPECT_EQ(calls[0].args, e.out) << ext::native::Describe(calls[0].args);
    // Checks the type requested from the native layer, not a value that came back; no reply is set
    // up in this test.
    EXPECT_EQ(calls[0].result, e.result);
  }
}

// A row added to the table without an expectation here is a row nobody
// checked against the native layer's names.
TEST_F(SdkOperations, EveryRowThatReachesTheNativeLayerIsExpected) {
  // Keyed by name and argument count, as overloads are told apart by how many arguments they take:
  // ShowGMChatView gives one key with 1 and one with 2. All the Login rows fall into just two
  // keys, 2 for the numbered form and 1 for the code form.
  std::set<std::pair<std::string, size_t>> expected;
  for (const Expect& e : Expectations()) expected.emplace(e.op, e.in.size());
  for (const vorn::Operation& op : vorn::SdkOperations()) {
    // These two kinds never reach the native layer, so they have no row above; the next two tests
    // cover them by return value and by the absence of calls.
    if (op.via == vorn::Operation::Via::None || op.via == vorn::Operation::Via::Constant) continue;
    // An expectation rather than an assertion, so one run lists all the operations that lack a
    // row.
    EXPECT_TRUE(expected.count({std::string(op.name), op.params.size()}))
        << op.name << " with " << op.params.size() << " arguments";
  }
}

TEST_F(SdkOperations, OperationsWithoutANativeCallDoNothing) {
  vorn::VornSDK& sdk = MakeBridge();
  // Some names here also appear in the table above with another argument count. DoBeforeSwitch
  // with one argument calls getTpUserGameInfo, but with two it does nothing; AfterAutoLogin makes
  // its call with no arguments and does nothing with three. The count chooses the behaviour, so
  // both forms need their own row.
  const std::pair<const char*, OpArgs> rows[] = {
      {"DoBeforeSwitch", {s("t"), s("srv")}},
      {"AfterAutoLogin", {s("p"), s("n"), s("d")}},
      {"BindUserEmail", {s("p"), s("e")}},
      {"UnbindUserEmail", {s("p")}},
      {"QueryUserEmail", {s("p")}},
      {"CheckDiscordUserInServer", {s("p")}},
      {"restoreSubscription", {s("c"), s("s"), s("p")}},
      {"DoStandalonePay", {720, s("g"), s("p"), s("e")}},
      {"LogNotificationEvent", {1, 2}},
      {"IsNotificationEnabledOSX", {}},
      {"SetNotification", {s("t"), s("c")}},
      {"SetNotification", {s("t"), s("c"), true}},
      {"OpenUrlWithLoginStatus", {s("u")}},
      {"CloseWebView", {}},
      {"SetKeyboardHook", {s("k")}},
      {"GetCurrentScreenIndex", {}},
      {"GetServerAppVersion", {}},
      {"GetLocalImagePath", {}},
      {"CallIOSSDKFunc", {s("t"), s("j")}},
      {"CallOSXSDKFunc", {s("t"), s("j")}},
      {"CallLanucherToForeground", {}},
      {"CloseAndRestart", {}},
      {"Test", {}},
  };
  // The operation must be known and accept these arguments, since Invoke throws otherwise;
  // std::monostate is the result that carries no value.
  for (const auto& [op, args] : rows) EXPECT_EQ(sdk.Invoke(op, args), Result(std::monostate{})) << op;
  // Checked once after the loop, which is enough because nothing clears the record in between.
  EXPECT_TRUE(native.calls().empty());
}

TEST_F(SdkOperations, ConstantsOfThisPlatform) {
  vorn::VornSDK& sdk = MakeBridge();
  // Numbers are spelled int32_t so that the expected Result holds the same type as the one the
  // bridge returns.
  const std::pair<const char*, Result> rows[] = {
      {"GetHasNotch", false},          {"GetAppMaxWidth", int32_t{1920}},
      {"GetAppMaxHeight", int32_t{1080}}, {"GetGPUInfo", s("")},
      {"GetCPUInfo", s("")},           {"GetMemoryInfo", s("")},
      {"IsAvailableIOS14", false},     {"IsATTStatusAuthorized", false},
      {"IsATTSystemDisabled", false},
  };
  for (const auto& [op, value] : rows) EXPECT_EQ(sdk.Invoke(op, {}), value) << op;
  // The typed shortcut must agree with the two constants above: 1920 wide and 1080 high.
  EXPECT_EQ(sdk.GetScreenMaxSize(), std::make_pair(1920, 1080));
  EXPECT_TRUE(native.calls().empty());
}

TEST_F(SdkOperations, ResultsAreConvertedAsTheOperationSays) {
  vorn::VornSDK& sdk = MakeBridge();
  // Canned answers are keyed by the native method name, not by the operation name: isPad here
  // answers IsAndroidPad below.
  native.Reply("getLang", s("ZH_TW"));
  native.Reply("getKeyboardHeight", int32_t{300});
  // 5 << 40 is 5497558138880, far beyond 32 bits, so a step that narrowed the value would change
  // it.
  native.Reply("getDiskFreeSize", int64_t{5} << 40);
  native.Reply("isPad", true);
  // The keyboard height depends on the screen, so the height has to be set before the call. The
  // native side reports 300 and the result is 1080 - 300 = 780.
  engine.screen().height = 1080;

  // The native "ZH_TW" comes back in lower case, so callers can compare codes without regard to
  // the device's spelling.
  EXPECT_EQ(sdk.GetLang(), "zh_tw");
  EXPECT_EQ(sdk.Call<int32_t>("GetKeyboardHeight"), 780);
  EXPECT_EQ(sdk.Call<int64_t>("GetDiskFreeSize"), int64_t{5} << 40);
  EXPECT_TRUE(sdk.Call<bool>("IsAndroidPad"));
}

TEST_F(SdkOperations, UnknownOperationsAndWrongArgumentsAreRefused) {
  vorn::VornSDK& sdk = MakeBridge();
  // Refusals are exceptions, unlike native failures, which the bridge logs and turns into an empty
  // value.
  EXPECT_THROW(sdk.Invoke("NoSuchOperation", {}), std::invalid_argument);
  EXPECT_THROW(sdk.Invoke("Tracking", {s("only one")}), std::invalid_argument);
  // Text isn't converted to a number, even when it reads as one.
  EXPECT_THROW(sdk.Invoke("TrackStart", {s("7")}), std::invalid_argument);
  // A double is accepted only if it is whole; 2.5 is refused rather than rounded.
  EXPECT_THROW(sdk.Invoke("TrackStart", {2.5}), std::invalid_argument);
  // 1 << 40 is 1099511627776, above the 32-bit maximum of 2147483647, so it is refused instead of
  // being cut down.
  EXPECT_THROW(sdk.Invoke("TrackStart", {int64_t{1} << 40}), std::invalid_argument);
  // Arguments are checked before anything is sent, so a refused operation leaves no call behind.
  EXPECT_TRUE(native.calls().empty());
  // Whole numbers given as doubles (as scripts pass them) are fine.
  sdk.Invoke("TrackStart", {7.0});
  // The double 7.0 must arrive as the integer 7. This is the first recorded call because the
  // refused ones above recorded none.
  EXPECT_EQ(native.calls().at(0).args, Args{7});
}

}  // namespace
