/*
 * Drives LoginReplyLink through a real VornSDK bridge, sending JSON as the native side would and
 * watching the preferences and an accept counter. A link has to be attached and told that a login
 * started before it takes a reply, and taking one ends that wait. The later tests cover
 * registration: attaching twice, detaching, dropping a link during a dispatch, and losing the
 * bridge first.
 */
#include "ui/login_reply_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk_fixture.h"

namespace vorn_test {
namespace {

using vorn::LoginReplyLink;

constexpr const char* kSecret = "tok-9f3a";
const std::string kLoginReply = std::string(R"({"opCode":1,"token":")") + kSecret + R"("})";

class LoginReplyLinkTest : public SdkFixture {
 protected:
  LoginReplyLinkTest() : sdk(MakeBridge()) {}
  // Sends the text under the bridge's receiver name, then runs one frame so that the checks come
  // after delivery.
  void Reply(const std::string& json) {
    native.SendMessage("BeCallFunc", json);
    Frame();
  }
  // The default tells a key that was never written from one that holds an empty string.
  std::string Stored() { return engine.prefs().GetString(LoginReplyLink::kLoginInfoKey, "<none>"); }

  vorn::VornSDK& sdk;
  int accepted = 0;
};

TEST_F(LoginReplyLinkTest, TakesOnlyTheReplyOfALoginItStarted) {
  LoginReplyLink link;
  link.Attach(sdk, engine.prefs(), [&] { ++accepted; });
  Reply(kLoginReply);
  EXPECT_EQ(Stored(), "<none>") << "no login was asked for";
  EXPECT_EQ(accepted, 0);

  link.LoginStarted();
  Reply(kLoginReply);
  EXPECT_EQ(Stored(), kLoginReply) << "the whole reply is kept for the scripts";
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(link.pending());

  Reply(kLoginReply);
  EXPECT_EQ(accepted, 1) << "one login, one reply";
  // The token may be stored but must not turn up in any log line.
  for (const std::string& line : Log()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

TEST_F(LoginReplyLinkTest, OtherRepliesAreIgnoredAndKeepTheLoginPending) {
  // An opCode of the wrong type, value or place must not count as 1. 4294967297 is 2^32 + 1, which
  // would become 1 if cut to 32 bits. The NUL case gives its length of 17 so that the text after
  // the NUL is really sent.
  const std::vector<std::string> replies = {
      R"({"opCode":"1","token":"x"})", R"({"opCode":2})", R"({"opCode":1.5})", R"({"token":"x"})",
      R"([{"opCode":1}])", "1", "", "{\"opCode\":1", std::string("{\"opCode\":1}\0junk", 17),
      R"({"opCode":4294967297})",
  };
  LoginReplyLink link;
  link.Attach(sdk, engine.prefs(), [&] { ++accepted; });
  link.LoginStarted();
  for (const std::string& r : replies) {
    Reply(r);
    EXPECT_EQ(Stored(), "<none>") << r;
  }
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(link.pending());
}

TEST_F(LoginReplyLinkTest, RegistersOncePerAttachAndLeavesOnDetach) {
  auto link = std::make_unique<LoginReplyLink>();
  link->Attach(sdk, engine.prefs(), [&] { ++accepted; });
  // The second Attach changes nothing while the first holds: one reply leaves accepted at 1, where
  // the second handler would have added 100.
  link->Attach(sdk, engine.prefs(), [&] { accepted += 100; });  // the screen initialised twice
  EXPECT_EQ(sdk.onSdkCallback().size(), 1u);
  link->LoginStarted();
  Reply(kLoginReply);
  EXPECT_EQ(accepted, 1);

  link->Detach();
  EXPECT_TRUE(sdk.onSdkCallback().empty());
  // After a Detach the link can be attached again, and destroying it must then unregister it by
  // itself.
  link->Attach(sdk, engine.prefs(), [&] { ++accepted; });
  EXPECT_EQ(sdk.onSdkCallback().size(), 1u);
  link.reset();  // the screen destroyed
  EXPECT_TRUE(sdk.onSdkCallback().empty());
  Reply(kLoginReply);
  EXPECT_EQ(accepted, 1);
}

// A screen closes (and drops its link) from inside the reply; a second
// screen's link in the same dispatch must still be safe.
TEST_F(LoginReplyLinkTest, ALinkDroppedInsideItsReplyIsSafe) {
  std::optional<LoginReplyLink> first, second;
  first.emplace();
  second.emplace();
  int first_accepted = 0, second_accepted = 0;
  // The handler destroys the link that is calling it, along with the one registered after it. The
  // dispatch must therefore cope with its callback list shrinking while it runs.
  first->Attach(sdk, engine.prefs(), [&] {
    ++first_accepted;
    first.reset();
    second.reset();
  });
  second->Attach(sdk, engine.prefs(), [&] { ++second_accepted; });
  first->LoginStarted();
  second->LoginStarted();
  Reply(kLoginReply);
  EXPECT_EQ(first_accepted, 1);
  EXPECT_EQ(second_accepted, 0) << "a link dropped during the reply is not called";
  EXPECT_TRUE(sdk.onSdkCallback().empty());
}

TEST_F(LoginReplyLinkTest, OutlivesItsBridge) {
  LoginReplyLink link;
  link.Attach(sdk, engine.prefs(), [&] { ++accepted; });
  // The bridge goes at once, not at the end of a frame, so the sdk reference is unusable from here
  // on. The link has to notice this itself: Detach must do no harm and a new Attach must work on
  // another bridge.
  engine.DestroyImmediate(&sdk.gameObject());
  EXPECT_FALSE(link.attached());
  link.Detach();
  vorn::VornSDK& fresh = MakeBridge();
  link.Attach(fresh, engine.prefs(), [&] { ++accepted; });
  EXPECT_EQ(fresh.onSdkCallback().size(), 1u);
}

}  // namespace
}  // namespace vorn_test
