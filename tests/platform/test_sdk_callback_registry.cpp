#include "platform/sdk_callback_registry.h"

#include <gtest/gtest.h>

#include "sdk_fixture.h"

namespace {

using vorn::SdkCallback;

class SdkRegistry : public vorn_test::SdkFixture {
 protected:
  SdkCallback Note(const std::string& who) {
    return SdkCallback([this, who](const std::string& json) { heard.push_back(who + ":" + json); });
  }
  std::vector<std::string> heard;
};

TEST_F(SdkRegistry, KeyedRepliesRouteByOpCode) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"registered", R"({"opCode":20,"ok":1})", {R"(twenty:{"opCode":20,"ok":1})"}},
      {"unregistered reaches nobody, not even the shared callback", R"({"opCode":7})", {}},
      {"absent goes to -1", R"({"ok":1})", {R"(minus:{"ok":1})"}},
      {"not JSON goes to -1", "not json", {"minus:not json"}},
      {"not an object goes to -1", "[20]", {"minus:[20]"}},
      {"a string opCode is not an integer", R"({"opCode":"20"})", {R"(minus:{"opCode":"20"})"}},
      {"a fraction is not an integer", R"({"opCode":20.5})", {R"(minus:{"opCode":20.5})"}},
      {"out of 32-bit range", R"({"opCode":4294967316})", {R"(minus:{"opCode":4294967316})"}},
      {"nested opCode does not count", R"({"a":{"opCode":20}})", {R"(minus:{"a":{"opCode":20}})"}},
      {"negative opCodes are keys too", R"({"opCode":-1})", {R"(minus:{"opCode":-1})"}},
  };
  vorn::VornSDK& sdk = MakeBridge();
  sdk.AddSdkCallback(20, Note("twenty"));
  sdk.AddSdkCallback(-1, Note("minus"));
  sdk.AddSdkCallBack(Note("shared"));
  for (const Case& c : cases) {
    heard.clear();
    sdk.BeCallFunc2(c.reply);
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

TEST_F(SdkRegistry, RegisteringTwiceKeepsTheSecondAndEntriesSurviveReplies) {
  vorn::VornSDK& sdk = MakeBridge();
  sdk.AddSdkCallback(5, Note("first"));
  sdk.AddSdkCallback(5, Note("second"));
  sdk.BeCallFunc2(R"({"opCode":5})");
  sdk.BeCallFunc2(R"({"opCode":5})");
  EXPECT_EQ(heard, (std::vector<std::string>{R"(second:{"opCode":5})", R"(second:{"opCode":5})"}));
}

TEST_F(SdkRegistry, RemoveRemoveAllAndReset) {
  vorn::VornSDK& sdk = MakeBridge();
  sdk.AddSdkCallback(1, Note("a"));
  sdk.AddSdkCallback(2, Note("b"));
  sdk.RemoveSdkCallback(1);
  sdk.RemoveSdkCallback(99);  // absent: nothing happens
  sdk.BeCallFunc2(R"({"opCode":1})");
  sdk.BeCallFunc2(R"({"opCode":2})");
  EXPECT_EQ(heard, std::vector<std::string>{R"(b:{"opCode":2})"});

  sdk.RemoveAllSdkCallback();
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);

  sdk.AddSdkCallback(3, Note("c"));
  sdk.JoinSdkCallback(3, Note("d"));
  sdk.AddSdkCallBack(Note("shared"));
  sdk.Reset();
  heard.clear();
  sdk.BeCallFunc2(R"({"opCode":3})");
  sdk.BeCallFunc(R"({"opCode":3})");
  EXPECT_TRUE(heard.empty()) << "Reset drops shared and keyed callbacks";
}

// The log upload routine and the auto-repair screen both wait on opCodes
// 20 and 21; neither may take the other's reply away.
TEST_F(SdkRegistry, JoinedCallbacksShareAnOpCodeAndLeaveByToken) {
  vorn::VornSDK& sdk = MakeBridge();
  auto upload = sdk.JoinSdkCallback(20, Note("upload"));
  auto repair = sdk.JoinSdkCallback(20, Note("repair"));
  sdk.AddSdkCallback(20, Note("script"));  // replaces only the script entry
  sdk.AddSdkCallback(20, Note("script2"));
  sdk.RemoveSdkCallback(20);  // the script entry goes, joined ones stay
  EXPECT_NE(upload, repair);

  sdk.BeCallFunc2(R"({"opCode":20})");
  EXPECT_EQ(heard, (std::vector<std::string>{R"(upload:{"opCode":20})", R"(repair:{"opCode":20})"}));

  EXPECT_TRUE(sdk.RemoveSdkCallback(upload));
  EXPECT_FALSE(sdk.RemoveSdkCallback(upload)) << "a token removes once";
  EXPECT_FALSE(sdk.RemoveSdkCallback(vorn::SdkCallbackToken{0}));
  heard.clear();
  sdk.BeCallFunc2(R"({"opCode":20})");
  EXPECT_EQ(heard, std::vector<std::string>{R"(repair:{"opCode":20})"});
}

TEST_F(SdkRegistry, JoiningAgainWithTheSameCallbackKeepsOneEntry) {
  vorn::VornSDK& sdk = MakeBridge();
  SdkCallback handler = Note("h");
  auto first = sdk.JoinSdkCallback(21, handler);
  EXPECT_EQ(sdk.JoinSdkCallback(21, handler), first);
  sdk.BeCallFunc2(R"({"opCode":21})");
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(SdkRegistry, RepliesToADestroyedOwnerAreDropped) {
  vorn::VornSDK& sdk = MakeBridge();
  kiln::GameObject& screen = engine.CreateGameObject("UIAutoRepair");
  sdk.JoinSdkCallback(20, Note("screen"), &screen);
  engine.DestroyImmediate(&screen);
  sdk.BeCallFunc2(R"({"opCode":20})");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
}

TEST_F(SdkRegistry, RemovalDuringDispatch) {
  vorn::VornSDK& sdk = MakeBridge();
  vorn::SdkCallbackToken second{};
  sdk.JoinSdkCallback(9, SdkCallback([&](const std::string&) {
                        heard.push_back("first");
                        sdk.RemoveSdkCallback(second);  // removes the one after it
                      }));
  second = sdk.JoinSdkCallback(9, Note("second"));
  sdk.BeCallFunc2(R"({"opCode":9})");
  EXPECT_EQ(heard, std::vector<std::string>{"first"});

  // A keyed callback that clears the whole registry while it runs.
  heard.clear();
  sdk.AddSdkCallback(8, SdkCallback([&](const std::string&) {
                       heard.push_back("clearer");
                       sdk.RemoveAllSdkCallback();
                     }));
  sdk.JoinSdkCallback(8, Note("after"));
  sdk.BeCallFunc2(R"({"opCode":8})");
  EXPECT_EQ(heard, std::vector<std::string>{"clearer"});
}

TEST_F(SdkRegistry, SharedCallbacksRunInOrderAndLeaveByIdentity) {
  vorn::VornSDK& sdk = MakeBridge();
  sdk.BeCallFunc("{}");  // none set: nothing happens
  SdkCallback a = Note("a");
  SdkCallback b = Note("b");
  sdk.AddSdkCallBack(a);
  sdk.AddSdkCallBack(b);
  sdk.ChatCallFunc("x");
  EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x"}));

  // Made again around the same script function: same identity.
  int tag = 0;
  SdkCallback c1([](const std::string&) {}, &tag);
  SdkCallback c2([](const std::string&) {}, &tag);
  EXPECT_EQ(c1, c2);
  EXPECT_FALSE(a == b);

  sdk.DeleteSdkCallBack(a);
  sdk.DeleteSdkCallBack(c1);  // absent: nothing happens
  heard.clear();
  sdk.BeCallFunc("y");
  EXPECT_EQ(heard, std::vector<std::string>{"b:y"});
}

// The login screen removes itself from the shared callback while a reply
// is being handed out; a callback removed by an earlier one is not called.
TEST_F(SdkRegistry, SharedCallbackRemovedDuringDispatch) {
  vorn::VornSDK& sdk = MakeBridge();
  SdkCallback later = Note("later");
  SdkCallback self;
  self = SdkCallback([&](const std::string&) {
    heard.push_back("self");
    sdk.DeleteSdkCallBack(self);
    sdk.DeleteSdkCallBack(later);
    sdk.AddSdkCallBack(Note("added"));
  });
  sdk.AddSdkCallBack(self);
  sdk.AddSdkCallBack(later);
  sdk.BeCallFunc("1");
  EXPECT_EQ(heard, std::vector<std::string>{"self"});
  heard.clear();
  sdk.BeCallFunc("2");
  EXPECT_EQ(heard, std::vector<std::string>{"added:2"});
}

TEST_F(SdkRegistry, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  vorn::VornSDK& sdk = MakeBridge();
  sdk.AddSdkCallBack(SdkCallback([](const std::string&) { throw std::runtime_error("boom"); }));
  sdk.AddSdkCallBack(Note("next"));
  sdk.BeCallFunc("t");
  EXPECT_EQ(heard, std::vector<std::string>{"next:t"});
  EXPECT_TRUE(Logged("boom"));
}

TEST_F(SdkRegistry, NativeRepliesArriveThroughTheEngineOnTheNextFrame) {
  vorn::VornSDK& sdk = MakeBridge();
  sdk.AddSdkCallback(20, Note("ping"));
  native.SendMessage("BeCallFunc2", R"({"opCode":20})");
  EXPECT_TRUE(heard.empty());
  Frame();
  EXPECT_EQ(heard, std::vector<std::string>{R"(ping:{"opCode":20})"});
}

}  // namespace
