/*
 * Checks the native activity that stands behind an engine: calls go in by method name with typed
 * arguments, are recorded, and are answered by a scripted reply or by an empty value. Messages
 * travel the other way, from the activity to a named scene object, and arrive only while the
 * engine steps. The fixture shares one engine and its activity, and a Receiver placed in the scene
 * notes what arrives and on which thread. The last test installs the demo replies over the same
 * activity.
 */
#include "ext/native/activity.h"

#include <gtest/gtest.h>

#include <thread>

#include "ext/native/demo_defaults.h"
#include "ext/native/player_class.h"
#include "kiln/engine.h"

namespace {

using ext::native::Activity;
using ext::native::Args;
using ext::native::Bytes;
using ext::native::CallRecord;
using ext::native::NativeError;
using ext::native::Result;
using ext::native::ResultType;

// A scene object that notes every message it receives and on which thread.
struct Receiver : kiln::Behaviour {
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  // The method name is copied into the handler and put before the text, so one list shows both
  // which handler ran and the order across handlers. A message for a name that was not listened to
  // leaves no entry here.
  void Listen(const std::string& method) {
    gameObject().AddMessageHandler(*this, method, [this, method](const std::string& text) {
      got.push_back(method + ":" + text);
      threads.push_back(std::this_thread::get_id());
    });
  }
};

class NativeActivity : public ::testing::Test {
 protected:
  // The default name has to equal the activity's receiver(), which a later test pins to the same
  // text; under another name the object would not be the one addressed.
  Receiver& MakeReceiver(const std::string& name = "VornSDK") {
    auto& r = engine.CreateGameObject(name).AddComponent<Receiver>();
    r.Listen("BeCallFunc");
    r.Listen("BeCallFunc2");
    return r;
  }
  kiln::Engine engine;
  // Initialised from engine, so it must stay declared after it, and the reference below must in
  // turn follow the handle that keeps the activity alive.
  std::shared_ptr<Activity> handle = ext::native::PlayerClass::Of(engine).currentActivity();
  Activity& activity = *handle;
};

TEST_F(NativeActivity, UnscriptedMethodsGiveTheEmptyValueOfTheirType) {
  // A Result compares by held type as well as by value, so an int32_t zero would not pass for the
  // Int64 row.
  const std::pair<ResultType, Result> cases[] = {
      {ResultType::Void, std::monostate{}}, {ResultType::String, std::string()},
      {ResultType::Bool, false},            {ResultType::Int32, int32_t{0}},
      {ResultType::Int64, int64_t{0}},      {ResultType::Bytes, Bytes{}},
  };
  for (const auto& [type, empty] : cases) EXPECT_EQ(activity.Call(type, "nothing", {}), empty);
}

TEST_F(NativeActivity, RecordsEveryCallWithTypedArgumentsAndThread) {
  activity.Call(ResultType::Void, "tracking", {std::string("ev"), int32_t{3}, true, 1.5, 2.5f});
  // Joining at once fixes the order of the two records and keeps the worker from still writing
  // while they are read.
  std::thread([&] { activity.Call(ResultType::String, "fromWorker", {}); }).join();

  auto calls = activity.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "tracking");
  EXPECT_EQ(calls[0].args, (Args{std::string("ev"), int32_t{3}, true, 1.5, 2.5f}));
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[1].result, ResultType::String);
  EXPECT_NE(calls[1].thread, std::this_thread::get_id());
  // The text keeps the number types apart: the double 1.5 ends in d, the float 2.5 in f, and the
  // int32_t 3 has no suffix.
  EXPECT_EQ(ext::native::Describe(calls[0].args), "(\"ev\", 3, true, 1.5d, 2.5f)");
  EXPECT_EQ(activity.CallsTo("tracking").size(), 1u);
}

TEST_F(NativeActivity, ScriptedRepliesAndFailures) {
  activity.Reply("getDeviceID", std::string("dev-1"));
  // A computed reply gets the record of the call being answered, so it can build its result from
  // the arguments: "hi" comes back as "hi!".
  activity.ReplyWith("echo", [](const CallRecord& c, Activity&) -> Result {
    return std::get<std::string>(c.args.at(0)) + "!";
  });
  activity.Fail("broken", "java.lang.IllegalStateException");

  EXPECT_EQ(activity.Call(ResultType::String, "getDeviceID", {}), Result(std::string("dev-1")));
  EXPECT_EQ(activity.Call(ResultType::String, "echo", {std::string("hi")}), Result(std::string("hi!")));
  EXPECT_THROW(activity.Call(ResultType::Void, "broken", {}), NativeError);
  // A signature mismatch fails as it does on the phone, instead of
  // handing back a value of the wrong type.
  EXPECT_THROW(activity.Call(ResultType::Int32, "getDeviceID", {}), NativeError);

  // Clearing brings back the unscripted behaviour, an empty string for a String call, and not an
  // error.
  activity.ClearReply("getDeviceID");
  EXPECT_EQ(activity.Call(ResultType::String, "getDeviceID", {}), Result(std::string()));
}

TEST_F(NativeActivity, RepliesPostedInsideACallArriveOnTheNextFrameOnTheMainThread) {
  Receiver& r = MakeReceiver();
  // The reply posts its message while the call is still running. It returns monostate because the
  // caller asks for Void.
  activity.ReplyWith("getPingRes2", [](const CallRecord&, Activity& a) -> Result {
    a.SendMessage("BeCallFunc2", R"({"opCode":20})");
    return std::monostate{};
  });
  activity.Call(ResultType::Void, "getPingRes2", {});
  // The handler must not run inside the call, or code that is still waiting for the call to return
  // would be re-entered; the message waits for the step below.
  EXPECT_TRUE(r.got.empty()) << "delivered inside the call";
  engine.step(0.02);
  EXPECT_EQ(r.got, std::vector<std::string>{R"(BeCallFunc2:{"opCode":20})"});
}

TEST_F(NativeActivity, MessagesFromAWorkerAreDeliveredOnTheMainThread) {
  Receiver& r = MakeReceiver();
  // The worker has ended before the frame runs, so the message is already queued and the thread
  // seen by the handler can only be the one that steps the engine.
  std::thread([&] { activity.SendMessage("BeCallFunc", "late"); }).join();
  engine.step(0.02);
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.threads[0], std::this_thread::get_id());
}

TEST_F(NativeActivity, LaterMessagesWaitTheirFrames) {
  Receiver& r = MakeReceiver();
  // The count is of extra frames to wait: without it a message arrives on the first step, with 2
  // it passes two steps and arrives on the third.
  activity.SendMessage("BeCallFunc", "two", 2);
  engine.step(0.02);
  engine.step(0.02);
  EXPECT_TRUE(r.got.empty());
  engine.step(0.02);
  EXPECT_EQ(r.got, std::vector<std::string>{"BeCallFunc:two"});
}

TEST(NativePlayerClass, OneActivityPerEngineAddressingTheBridgeObject) {
  kiln::Engine a;
  auto first = ext::native::PlayerClass::Of(a).currentActivity();
  // Shared pointers compare by address, so this asks for the very same activity, not for an equal
  // one.
  EXPECT_EQ(first, ext::native::PlayerClass::Of(a).currentActivity());
  EXPECT_EQ(first->receiver(), "VornSDK");
  kiln::Engine b;
  EXPECT_NE(first, ext::native::PlayerClass::Of(b).currentActivity());
}

TEST_F(NativeActivity, DemoDefaultsAnswerDeviceQueriesStorageAndLogins) {
  Receiver& r = MakeReceiver();
  // Only the device id is changed; the language and system version expected below are the defaults
  // of the struct.
  ext::native::DemoDefaults d;
  d.device_id = "dev-42";
  ext::native::InstallDemoDefaults(engine, d);

  EXPECT_EQ(activity.Call(ResultType::String, "getDeviceID", {}), Result(std::string("dev-42")));
  EXPECT_EQ(activity.Call(ResultType::String, "getLang", {}), Result(std::string("en")));
  EXPECT_EQ(activity.Call(ResultType::Int32, "androidOSVersion", {}), Result(int32_t{33}));
  EXPECT_EQ(activity.Call(ResultType::String, "getSdkResult", {std::string("devideGroups"), std::string("{}")}),
            Result(std::string("A")));

  EXPECT_EQ(activity.Call(ResultType::Bool, "writeSdcardFile", {std::string("p.lang"), std::string("ko_kr")}),
            Result(true));
  EXPECT_EQ(activity.Call(ResultType::String, "readSdcardFile", {std::string("p.lang")}),
            Result(std::string("ko_kr")));
  EXPECT_EQ(activity.Call(ResultType::Bool, "deleteSdcardFile", {std::string("p.lang")}), Result(true));
  // The result tells whether there was something to delete, so the second call on the same name
  // gives false.
  EXPECT_EQ(activity.Call(ResultType::Bool, "deleteSdcardFile", {std::string("p.lang")}), Result(false));

  activity.Call(ResultType::Void, "googleLogin", {});
  activity.Call(ResultType::Void, "kilnCallSdk", {std::string("gpgLoginNew"), std::string()});
  activity.Call(ResultType::Void, "kilnCallSdk", {std::string("logProtoEvent"), std::string("x")});
  engine.step(0.02);
  // Three calls give two messages: the logging call is not answered. They arrive in the order of
  // the calls, so the first belongs to googleLogin and the second to gpgLoginNew.
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_NE(r.got[0].find(R"("opCode":1)"), std::string::npos) << r.got[0];
  EXPECT_NE(r.got[1].find("gpgLoginNew"), std::string::npos) << r.got[1];
}

}  // namespace
