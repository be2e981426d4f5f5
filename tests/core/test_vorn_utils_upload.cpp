#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include "core/vorn_def.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsUpload : public VornUtilsFixture {
 protected:
  VornUtilsUpload() : sdk(MakeBridge()) {}
  void Reply(const std::string& json) { sdk.BeCallFunc2(json); }
  vorn::VornSDK& sdk;
  std::vector<std::string> done;
};

TEST_F(VornUtilsUpload, PingThenUploadThenCallbackAndLeavesNoRegistration) {
  const size_t before = sdk.onSdkCallbacks().size();
  const std::string today = vorn::VornDef::LogPath() + "today.log";
  ASSERT_TRUE(VornUtils::UploadGameLogFile2("https://a|https://b", true, "p1", today,
                                            [this](const std::string& json) { done.push_back(json); }));
  const auto pings = native.CallsTo("getPingRes2");
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(std::get<std::string>(pings[0].args.at(0)), "https://a|https://b");
  EXPECT_EQ(std::get<bool>(pings[0].args.at(1)), true);
  EXPECT_TRUE(native.CallsTo("upLoadGameLogFile2").empty());

  // Whatever the ping says, the upload follows.
  Reply(R"({"opCode":20,"result":"unreachable"})");
  const auto uploads = native.CallsTo("upLoadGameLogFile2");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(std::get<std::string>(uploads[0].args.at(0)), "p1");
  EXPECT_EQ(std::get<std::string>(uploads[0].args.at(1)), today);
  EXPECT_TRUE(done.empty());

  Reply(R"({"opCode":21,"ok":1})");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], R"({"opCode":21,"ok":1})");
  EXPECT_EQ(sdk.onSdkCallbacks().size(), before);

  // Later replies of the same opCodes start nothing and call nothing.
  Reply(R"({"opCode":20})");
  Reply(R"({"opCode":21})");
  EXPECT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 1u);
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(VornUtilsUpload, OtherListenersOfTheSameOpCodesKeepTheirReplies) {
  // Stands in for the auto-repair screen, which waits on the same ids.
  std::vector<std::string> repair;
  const auto repair_ping = sdk.JoinSdkCallback(20, vorn::SdkCallback([&](const std::string& j) { repair.push_back(j); }));
  const auto repair_upload = sdk.JoinSdkCallback(21, vorn::SdkCallback([&](const std::string& j) { repair.push_back(j); }));
  VornUtils::UploadGameLogFile2("u", false, "p", "l", [this](const std::string& json) { done.push_back(json); });
  Reply(R"({"opCode":20})");
  Reply(R"({"opCode":21})");
  EXPECT_EQ(repair.size(), 2u);
  EXPECT_EQ(done.size(), 1u);
  // The screen's registrations are still there; only the routine's left.
  EXPECT_TRUE(sdk.RemoveSdkCallback(repair_ping));
  EXPECT_TRUE(sdk.RemoveSdkCallback(repair_upload));
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
}

TEST_F(VornUtilsUpload, TwoUploadsEachGetAReply) {
  std::vector<std::string> first, second;
  VornUtils::UploadGameLogFile2("u", false, "p", "l1", [&](const std::string& j) { first.push_back(j); });
  VornUtils::UploadGameLogFile2("u", false, "p", "l2", [&](const std::string& j) { second.push_back(j); });
  Reply(R"({"opCode":20})");
  EXPECT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 2u);
  Reply(R"({"opCode":21})");
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
}

TEST_F(VornUtilsUpload, RepliesDuringTheCallAreNotLost) {
  // A native layer that answers at once, from inside the call.
  native.ReplyWith("getPingRes2", [this](const ext::native::CallRecord&, ext::native::Activity&) {
    Reply(R"({"opCode":20})");
    return ext::native::Result{};
  });
  native.ReplyWith("upLoadGameLogFile2", [this](const ext::native::CallRecord&, ext::native::Activity&) {
    Reply(R"({"opCode":21,"ok":1})");
    return ext::native::Result{};
  });
  VornUtils::UploadGameLogFile2("u", false, "p", "l", [this](const std::string& j) { done.push_back(j); });
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
}

// The native uploader reads whatever it is given: only the log folder's
// files go to it.
TEST_F(VornUtilsUpload, LogPathsOutsideTheLogFolderAreRefused) {
  const std::string paths[] = {"../secret.txt", "/etc/passwd", "sub/../../x.log", std::string("a.log\0.sh", 9), ""};
  for (const std::string& path : paths) {
    EXPECT_FALSE(VornUtils::UploadGameLogFile2("u", false, "p", path, [this](const std::string& j) { done.push_back(j); }))
        << path;
  }
  EXPECT_TRUE(native.CallsTo("getPingRes2").empty());
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(VornUtils::UploadGameLogFile2("u", false, "p", "sub/../today.log", [this](const std::string& j) { done.push_back(j); }));
  Reply(R"({"opCode":20})");
  const auto uploads = native.CallsTo("upLoadGameLogFile2");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(std::get<std::string>(uploads[0].args.at(1)), vorn::VornDef::LogPath() + "today.log");
}

TEST(VornUtilsUploadWithoutBridge, FailsAndSaysSo) {
  kiln::Engine engine;
  engine.MakeCurrent();
  bool called = false;
  EXPECT_FALSE(VornUtils::UploadGameLogFile2("u", false, "p", "l", [&](const std::string&) { called = true; }));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vorn_test
