/*
 * Exercises the bridge component in both directions: calls going out to a fake activity, directly
 * or from a pool thread, and messages coming back in by entry-point name. Incoming messages are
 * seen after a frame has run, so those tests step one before looking. The bridge keeps hold of the
 * activity it fetched at creation until Reset, and several tests depend on that. Native failures
 * are expected to end in a log line and an empty value, not an exception.
 */
#include "platform/vorn_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "ext/native/demo_defaults.h"
#include "kiln/assets/image_codec.h"
#include "platform/sdk_json.h"
#include "platform/sdk_host.h"
#include "sdk_fixture.h"

namespace {

using ext::native::Activity;
using ext::native::Args;
using ext::native::CallRecord;
using ext::native::Result;
using vorn::VornSDK;

class Bridge : public vorn_test::SdkFixture {};

TEST_F(Bridge, CreationSetsTheInstanceTextureAndFunnelStep) {
  std::vector<std::pair<std::string, int>> funnel;
  // Installed before MakeBridge because the funnel step is reported during creation.
  vorn::SdkHost::Of(engine).login_funnel = [&](const std::string& d, int stage) { funnel.emplace_back(d, stage); };
  EXPECT_EQ(VornSDK::Instance(), nullptr);
  VornSDK& sdk = MakeBridge();
  EXPECT_EQ(VornSDK::Instance(), &sdk);
  ASSERT_NE(sdk.chatTexture(), nullptr);
  EXPECT_EQ(sdk.chatTexture()->name(), "ChatTexture");
  EXPECT_EQ(sdk.chatTexture()->width(), 2);
  EXPECT_EQ(sdk.chatTexture()->format(), kiln::TextureFormat::RGB24);
  EXPECT_EQ(funnel, (std::vector<std::pair<std::string, int>>{{"VornSDK", -15}}));
  EXPECT_EQ(native.receiver(), VornSDK::kObjectName);

  // Destroying the object must clear the static instance, or the static shortcuts would use a dead
  // bridge.
  engine.DestroyImmediate(&sdk.gameObject());
  EXPECT_EQ(VornSDK::Instance(), nullptr);
}

TEST_F(Bridge, MouseControlsOnlyWhenRunningOnAPc) {
  for (bool on_pc : {false, true}) {
    // A separate engine per pass, because the host hooks are consulted while the component is
    // being added and must be in place before that.
    kiln::Engine e;
    int switched = 0;
    auto& host = vorn::SdkHost::Of(e);
    host.play_games_on_pc = [on_pc] { return on_pc; };
    host.use_mouse_controls = [&] { ++switched; };
    e.CreateGameObject("VornSDK").AddComponent<VornSDK>();
    EXPECT_EQ(switched, on_pc ? 1 : 0);
  }
  // Puts the fixture's engine back as the current one after the loop's own engines are gone.
  engine.MakeCurrent();
}

TEST_F(Bridge, SdkLanguageIsPushedOnlyWhenThereIsOne) {
  VornSDK& sdk = MakeBridge();
  // With no sdk_language hook installed, Run makes no native call at all.
  sdk.Run();
  EXPECT_TRUE(native.calls().empty());
  vorn::SdkHost::Of(engine).sdk_language = [] { return std::string("zh-TW"); };
  sdk.Run();
  ASSERT_EQ(native.calls().size(), 1u);
  EXPECT_EQ(native.calls()[0].method, "setLanguage");
  EXPECT_EQ(native.calls()[0].args, Args{std::string("zh-TW")});
}

TEST_F(Bridge, ResetFetchesTheCurrentActivityAgain) {
  VornSDK& sdk = MakeBridge();
  auto next = std::make_shared<Activity>(engine, "VornSDK");
  ext::native::PlayerClass::Of(engine).set_currentActivity(next);
  // The current activity has already been replaced, yet this call still goes to the old one
  // because the bridge kept its handle.
  sdk.QuitGame();
  EXPECT_EQ(native.calls().size(), 1u) << "the handle is fetched at creation";
  sdk.Reset();
  sdk.QuitGame();
  EXPECT_EQ(next->calls().size(), 1u);
}

TEST_F(Bridge, ANativeFailureIsLoggedWithItsMethodAndGivesTheEmptyValue) {
  VornSDK& sdk = MakeBridge();
  native.Fail("getDeviceID", "java.lang.SecurityException");
  // Covers a second kind of failure: the call succeeds but returns text where a bool is wanted. It
  // is handled like the exception, with a log line and false.
  native.Reply("isPad", std::string("wrong type"));
  EXPECT_EQ(sdk.GetDeviceID(), "");
  EXPECT_FALSE(sdk.Call<bool>("IsAndroidPad"));
  EXPECT_TRUE(Logged("getDeviceID"));
  EXPECT_TRUE(Logged("SecurityException"));
  EXPECT_TRUE(Logged("isPad"));
}

TEST_F(Bridge, NoActivityIsLoggedNotACrash) {
  VornSDK& sdk = MakeBridge();
  // Reset is needed after this, since the bridge would otherwise go on using the activity it
  // already holds.
  ext::native::PlayerClass::Of(engine).set_currentActivity(nullptr);
  sdk.Reset();
  EXPECT_EQ(sdk.GetDeviceID(), "");
  sdk.CallNativeThread("{}");
  // Waits for the pool thread, so its attempt is finished before the log is read.
  sdk.DrainNativeThread();
  EXPECT_TRUE(Logged("no current activity"));
}

TEST_F(Bridge, JsonChannelsEscapeTheirText) {
  VornSDK& sdk = MakeBridge();
  sdk.CallNative(R"({"a":"b c"})");
  sdk.CallGMNative("");
  auto calls = native.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "callNative");
  // The text is escaped byte by byte before sending: { becomes %7B, the quote %22 and the space
  // %20.
  EXPECT_EQ(calls[0].args, Args{std::string("%7B%22a%22%3A%22b%20c%22%7D")});
  EXPECT_EQ(calls[1].method, "callGMNative");
  EXPECT_EQ(calls[1].args, Args{std::string()});
}

TEST_F(Bridge, PoolThreadCallReturnsAtOnceAndRunsOffTheMainThread) {
  VornSDK& sdk = MakeBridge();
  std::promise<void> release;
  // A shared_future can be copied into the reply handler, while a plain future can only be moved.
  std::shared_future<void> released = release.get_future().share();
  native.ReplyWith("callNative", [released](const CallRecord&, Activity&) -> Result {
    // Blocks the worker until the caller is back; a bounded wait keeps a
    // broken bridge from hanging the test.
    released.wait_for(std::chrono::seconds(10));
    return std::monostate{};
  });
  sdk.CallNativeThread("a b");
  release.set_value();  // reached only because CallNativeThread did not wait
  sdk.DrainNativeThread();
  auto calls = native.CallsTo("callNative");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, Args{std::string("a%20b")});
  // Had the call run on this thread, the handler would have waited out its ten seconds and this
  // comparison would fail.
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(Bridge, PoolThreadFailuresAreLoggedAndResetDoesNotRace) {
  VornSDK& sdk = MakeBridge();
  native.Fail("callNative", "DeadObjectException");
  for (int i = 0; i < 20; ++i) {
    sdk.CallNativeThread("{}");
    // The activity is swapped while the earlier call may still be waiting or running. A queued
    // call has to keep the activity that was current when it was made, whatever Reset does
    // meanwhile.
    ext::native::PlayerClass::Of(engine).set_currentActivity(std::make_shared<Activity>(engine, "VornSDK"));
    sdk.Reset();
  }
  sdk.DrainNativeThread();
  EXPECT_TRUE(Logged("DeadObjectException"));
  // Pass 0 queues its call before the first swap, so it goes to the failing activity; the other 19
  // go to the replacements.
  EXPECT_EQ(native.CallsTo("callNative").size(), 1u) << "only the first call saw the failing activity";
}

// Records each callback as one line of text, so a case can state its expected event as a single
// string.
struct KeyboardLog : vorn::KeyboardEvents {
  std::vector<std::string> events;
  void DeleteSurroundingText(int b, int a) override {
    events.push_back("delete " + std::to_string(b) + " " + std::to_string(a));
  }
  void commitText(const std::string& t) override { events.push_back("commit " + t); }
  void ComposingTextEvent(const std::string& t) override { events.push_back("composing " + t); }
  void FinishComposingTextEvent() override { events.push_back("finish"); }
  void SetComposingLength(int n) override { events.push_back("length " + std::to_string(n)); }
  void SetVisible(bool v) override { events.push_back(v ? "visible" : "hidden"); }
};

TEST_F(Bridge, KeyboardEntryPointsReachTheKeyboardModel) {
  struct Case {
    const char* entry;
    const char* text;
    const char* event;
  };
  // The delete text is "before:after", and each half is read on its own: "x:2" gives 0 and 2, and
  // "4" gives 4 and 0. Negative numbers and ones too large for an int count as 0, so 99999999999:1
  // becomes 0 and 1, while surrounding blanks are ignored. Visibility is true only for the exact
  // text "true".
  const Case cases[] = {
      {"DeleteSurroundingText", "3:0", "delete 3 0"},
      {"DeleteSurroundingText", "x:2", "delete 0 2"},
      {"DeleteSurroundingText", "2:", "delete 2 0"},
      {"DeleteSurroundingText", "", "delete 0 0"},
      {"DeleteSurroundingText", "4", "delete 4 0"},
      {"DeleteSurroundingText", "-3:-1", "delete 0 0"},
      {"DeleteSurroundingText", "99999999999:1", "delete 0 1"},
      {"DeleteSurroundingText", " 5 :1", "delete 5 1"},
      {"KeyboardCommitText", "héllo", "commit héllo"},
      {"ComposingTextEvent", "ab", "composing ab"},
      {"FinishComposingTextEvent", "ignored", "finish"},
      {"ComposingRegionEvent", "7", "length 7"},
      {"ComposingRegionEvent", "-7", "length 0"},
      {"ComposingRegionEvent", "seven", "length 0"},
      {"KeyboardVisiabilityChanged", "true", "visible"},
      {"KeyboardVisiabilityChanged", "True", "hidden"},
      {"KeyboardVisiabilityChanged", "false", "hidden"},
  };
  auto keyboard = std::make_shared<KeyboardLog>();
  MakeBridge().set_keyboard_events(keyboard);
  for (const Case& c : cases) {
    keyboard->events.clear();
    native.SendMessage(c.entry, c.text);
    Frame();
    // Comparing the whole list also proves that a message causes exactly one event.
    EXPECT_EQ(keyboard->events, std::vector<std::string>{c.event}) << c.entry << " " << c.text;
  }
}

TEST_F(Bridge, DesktopDispatcherReachesOnlyEntryPoints) {
  VornSDK& sdk = MakeBridge();
  std::vector<std::string> heard;
  sdk.AddSdkCallBack(vorn::SdkCallback([&](const std::string& t) { heard.push_back(t); }));
  VornSDK::MacSDKCallback("ignored", "BeCallFunc", "hi");
  // CallNative, DeleteSdcardFile, TempFunc and Login are real operations or methods of the bridge,
  // but they aren't entry points. Letting them through would allow an incoming message to trigger
  // outgoing calls.
  for (const char* refused : {"CallNative", "DeleteSdcardFile", "TempFunc", "Login", "NoSuchMethod", ""})
    VornSDK::MacSDKCallback("x", refused, "payload");
  EXPECT_EQ(heard, std::vector<std::string>{"hi"});
  EXPECT_TRUE(native.calls().empty());
  EXPECT_TRUE(VornSDK::IsEntryPoint("KeyboardVisiabilityChanged"));
  EXPECT_FALSE(VornSDK::IsEntryPoint("CallNative"));
}

TEST_F(Bridge, StaticShortcutsBeforeTheBridgeGiveEmptyValuesAndLogOnce) {
  EXPECT_EQ(VornSDK::GetDeviceLang(), "");
  EXPECT_EQ(VornSDK::GetAndroidOSVersion(), 0);
  EXPECT_EQ(VornSDK::ReadSDCardFile("p"), "");
  EXPECT_FALSE(VornSDK::WriteSDCardFile("p", "c"));
  EXPECT_FALSE(VornSDK::DeleteSDCardFile("p"));
  int notes = 0;
  // Adds 1 for each matching line. Five shortcuts were called, but the note must appear only once.
  for (const auto& line : Log()) notes += line.find("before the bridge exists") != std::string::npos;
  EXPECT_EQ(notes, 1);

  // The same static functions start to work as soon as the bridge exists, with the same conversion
  // as the member calls: "EN" comes back as "en".
  MakeBridge();
  native.Reply("getLang", std::string("EN"));
  native.Reply("androidOSVersion", int32_t{34});
  native.Reply("writeSdcardFile", true);
  EXPECT_EQ(VornSDK::GetDeviceLang(), "en");
  EXPECT_EQ(VornSDK::GetAndroidOSVersion(), 34);
  EXPECT_TRUE(VornSDK::WriteSDCardFile("p", "c"));
  EXPECT_EQ(native.CallsTo("writeSdcardFile").at(0).args, (Args{std::string("p"), std::string("c")}));
}

// The native layer may answer inside the call; the callback must already
// be registered by then.
TEST_F(Bridge, KeyedOperationsRegisterBeforeCallingAndDoNotPassTheOpCode) {
  VornSDK& sdk = MakeBridge();
  bool registered_first = false;
  // The handler runs inside the native call, so it sees the callback table exactly as it stood
  // when the call went out.
  native.ReplyWith("getPingRes2", [&](const CallRecord&, Activity& a) -> Result {
    registered_first = sdk.onSdkCallbacks().Contains(20);
    a.SendMessage("BeCallFunc2", R"({"opCode":20,"result":"ok"})");
    return std::monostate{};
  });
  std::vector<std::string> replies;
  auto token = sdk.GetPingRes2(20, "a.example;b.example", true,
                               vorn::SdkCallback([&](const std::string& t) { replies.push_back(t); }));
  EXPECT_TRUE(registered_first);
  // The op code 20 serves only to match the answer to its callback, so it isn't among the native
  // arguments.
  EXPECT_EQ(native.CallsTo("getPingRes2").at(0).args, (Args{std::string("a.example;b.example"), true}));
  // The answer was sent during the call but is looked for only after a frame has run.
  Frame();
  EXPECT_EQ(replies, std::vector<std::string>{R"({"opCode":20,"result":"ok"})"});

  sdk.UpLoadGameLogFile2(21, "p1", "/logs/game.log", vorn::SdkCallback([](const std::string&) {}));
  EXPECT_EQ(native.CallsTo("upLoadGameLogFile2").at(0).args,
            (Args{std::string("p1"), std::string("/logs/game.log")}));
  // Removal still succeeds after an answer was delivered, so one answer doesn't use up the
  // registration.
  EXPECT_TRUE(sdk.RemoveSdkCallback(token));
}

TEST_F(Bridge, DeviceGroupsAreLoggedBeforeTheCall) {
  VornSDK& sdk = MakeBridge();
  native.Reply("getSdkResult", std::string("B"));
  EXPECT_EQ(sdk.GetDeviceGroups(90, 10, "9arei"), "B");
  EXPECT_TRUE(Logged(R"(======={"groups":)"));
}

TEST_F(Bridge, ScreenshotsDecodeIntoTheChatTexture) {
  VornSDK& sdk = MakeBridge();
  // Four bytes per pixel for a picture 3 wide and 2 high, 24 bytes in all.
  std::vector<uint8_t> rgba(3 * 2 * 4, 0xff);
  native.Reply("getScreenShot", kiln::image_codec::EncodePng(3, 2, rgba));
  kiln::Texture2D* shot = sdk.GetScreenShot();
  // The picture is decoded into the bridge's existing texture, which grows from 2 to 3 wide; no
  // new texture is handed out, so the next screenshot overwrites this one.
  ASSERT_EQ(shot, sdk.chatTexture());
  EXPECT_EQ(shot->width(), 3);
  EXPECT_EQ(shot->height(), 2);

  for (const ext::native::Bytes& bad : {ext::native::Bytes{}, ext::native::Bytes{1, 2, 3, 4}}) {
    native.Reply("getScreenShot", bad);
    EXPECT_EQ(sdk.GetScreenShot(), nullptr);
    EXPECT_EQ(sdk.chatTexture()->width(), 3) << "a failed decode leaves the texture as it was";
  }
}

// What the host program installs so the demo runs without a phone.
TEST_F(Bridge, DemoDefaultsLetTheDemoLogIn) {
  // Installed before the bridge is made, so its canned answers are ready for the first call.
  ext::native::InstallDemoDefaults(engine);
  VornSDK& sdk = MakeBridge();
  std::vector<int> op_codes;
  sdk.AddSdkCallBack(vorn::SdkCallback([&](const std::string& t) { op_codes.push_back(vorn::sdk_json::ReadOpCode(t)); }));
  EXPECT_FALSE(sdk.GetDeviceID().empty());
  EXPECT_EQ(sdk.GetLang(), "en");
  EXPECT_EQ(sdk.GetDeviceGroups(90, 10, "9arei"), "A");
  EXPECT_TRUE(VornSDK::WriteSDCardFile("com.vorn.demo.lang", "en_us"));
  // The demo storage keeps what was written, so a read returns the same text.
  EXPECT_EQ(VornSDK::ReadSDCardFile("com.vorn.demo.lang"), "en_us");
  sdk.Login("google");
  sdk.Login("gpg_new");
  Frame();
  // Both logins, one with its own native method and one through the generic channel, are answered
  // with op code 1.
  EXPECT_EQ(op_codes, (std::vector<int>{1, 1}));
}

}  // namespace
