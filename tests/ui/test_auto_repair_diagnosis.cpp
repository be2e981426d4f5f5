/*
 * Drives an automatic repair diagnosis against a recorded native bridge. Start asks the native
 * side for a ping diagnosis, whose reply has opCode 20. Without a log upload that reply ends the
 * run; with one it starts the upload, and the reply with opCode 21 ends it. The tests check that
 * the finish callback runs at most once per run, that nothing arrives after a stop or a destroyed
 * owner, and that only files in the log folder are uploaded.
 */
#include "ui/auto_repair_diagnosis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/vorn_def.h"
#include "platform/sdk_fixture.h"
#include "support/temp_dir.h"

namespace vorn_test {
namespace {

using vorn::AutoRepairDiagnosis;

class AutoRepairDiagnosisTest : public SdkFixture {
 protected:
  AutoRepairDiagnosisTest() : sdk(MakeBridge()) {
    engine.MakeCurrent();
    // Set before LogPath() is asked for, so that the log folder lies in this test's temporary
    // folder. The result is normalised because paths compare part by part, and a leftover ".."
    // would make equal places differ.
    engine.application().persistentDataPath = data.path().string();
    logs = std::filesystem::path(vorn::VornDef::LogPath()).lexically_normal();
  }
  // Runs a frame after sending, so a test can check the outcome as soon as this returns.
  void Reply(const std::string& json) {
    native.SendMessage("BeCallFunc2", json);
    Frame();
  }
  AutoRepairDiagnosis::Finish Collect() {
    return [this](const std::string& reply) { finished.push_back(reply); };
  }
  // The upload call takes the player argument first and the path second; at() throws if there was
  // no such call.
  std::string UploadedPath(size_t i = 0) {
    return std::get<std::string>(native.CallsTo("upLoadGameLogFile2").at(i).args.at(1));
  }

  TempDir data;
  vorn::VornSDK& sdk;
  std::filesystem::path logs;
  std::vector<std::string> finished;
};

TEST_F(AutoRepairDiagnosisTest, DiagnosisReplyFinishesOnce) {
  AutoRepairDiagnosis diagnosis;
  diagnosis.Start(sdk, "https://a|https://b", true, std::nullopt, Collect());
  const auto pings = native.CallsTo("getPingRes2");
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(std::get<std::string>(pings[0].args.at(0)), "https://a|https://b");
  EXPECT_EQ(std::get<bool>(pings[0].args.at(1)), true);

  Reply(R"({"opCode":20,"r":"ok"})");
  Reply(R"({"opCode":20,"r":"again"})");
  EXPECT_EQ(finished, (std::vector<std::string>{R"({"opCode":20,"r":"ok"})"}));
  EXPECT_TRUE(native.CallsTo("upLoadGameLogFile2").empty());
}

// In this form the first opCode 20 starts the upload and a repeated one is ignored. The finish
// gets the text of the first opCode 21 reply, and later ones are dropped. Start resets this state,
// so a second run uploads again.
TEST_F(AutoRepairDiagnosisTest, LogFormUploadsOncePerDiagnosisAndReportsOnlyTheUpload) {
  AutoRepairDiagnosis diagnosis;
  diagnosis.Start(sdk, "u", false, AutoRepairDiagnosis::LogUpload{"p7", "game_1.log"}, Collect());
  Reply(R"({"opCode":20,"r":"first"})");
  Reply(R"({"opCode":20,"r":"repeated"})");  // the native diagnosis answers twice
  ASSERT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 1u);
  EXPECT_EQ(std::get<std::string>(native.CallsTo("upLoadGameLogFile2")[0].args.at(0)), "p7");
  EXPECT_EQ(std::filesystem::path(UploadedPath()), logs / "game_1.log");
  EXPECT_TRUE(finished.empty()) << "the diagnosis reply is never reported in the log form";
  EXPECT_TRUE(diagnosis.uploadStarted());

  Reply(R"({"opCode":21,"up":"done"})");
  Reply(R"({"opCode":21,"up":"late"})");
  EXPECT_EQ(finished, (std::vector<std::string>{R"({"opCode":21,"up":"done"})"}));

  // A new diagnosis may upload again.
  diagnosis.Start(sdk, "u", false, AutoRepairDiagnosis::LogUpload{"p7", "game_1.log"}, Collect());
  Reply(R"({"opCode":20})");
  EXPECT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 2u);
}

TEST_F(AutoRepairDiagnosisTest, LateRepliesAfterStopReachNothing) {
  const size_t before = sdk.onSdkCallbacks().size();
  auto diagnosis = std::make_unique<AutoRepairDiagnosis>();
  diagnosis->Start(sdk, "u", false, AutoRepairDiagnosis::LogUpload{"p", "a.log"}, Collect());
  Reply(R"({"opCode":20})");
  // The diagnosis has two callbacks joined, and both stay after the first reply because the
  // upload's answer is still to come. Stop and the destructor must each take them off again.
  EXPECT_EQ(sdk.onSdkCallbacks().size(), before + 2);
  diagnosis->Stop();
  EXPECT_EQ(sdk.onSdkCallbacks().size(), before);
  Reply(R"({"opCode":21})");
  EXPECT_TRUE(finished.empty());

  diagnosis->Start(sdk, "u", false, std::nullopt, Collect());
  diagnosis.reset();  // the screen destroyed
  EXPECT_EQ(sdk.onSdkCallbacks().size(), before);
  Reply(R"({"opCode":20})");
  EXPECT_TRUE(finished.empty());
}

TEST_F(AutoRepairDiagnosisTest, ADeadOwnerDropsReplies) {
  kiln::GameObject& screen = engine.CreateGameObject("ui_auto_repair");
  AutoRepairDiagnosis diagnosis;
  // The last argument ties the run to an owner. Here the diagnosis itself lives on, so it is the
  // destroyed screen alone that stops the reply.
  diagnosis.Start(sdk, "u", false, std::nullopt, Collect(), kiln::Ref<kiln::Object>(&screen));
  engine.DestroyImmediate(&screen);
  Reply(R"({"opCode":20})");
  EXPECT_TRUE(finished.empty());
}

TEST_F(AutoRepairDiagnosisTest, OtherListenersOfTheOpCodesKeepTheirs) {
  std::vector<std::string> other;
  const auto token = sdk.JoinSdkCallback(20, vorn::SdkCallback([&](const std::string& j) { other.push_back(j); }));
  {
    AutoRepairDiagnosis diagnosis;
    diagnosis.Start(sdk, "u", false, std::nullopt, Collect());
    Reply(R"({"opCode":20})");
  }
  // Sent after the diagnosis is gone: the other listener gets its second reply, while finished
  // stays at one.
  Reply(R"({"opCode":20})");
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(other.size(), 2u);
  EXPECT_TRUE(sdk.RemoveSdkCallback(token));
}

// The finish closes the screen, which drops the diagnosis inside its own reply.
TEST_F(AutoRepairDiagnosisTest, AFinishThatDropsTheDiagnosisIsSafe) {
  auto diagnosis = std::make_unique<AutoRepairDiagnosis>();
  int calls = 0;
  // The lambda holds the pointer by reference and destroys the diagnosis while its reply is still
  // being handled, so nothing of it may be touched after the finish returns.
  diagnosis->Start(sdk, "u", false, std::nullopt, [&](const std::string&) {
    ++calls;
    diagnosis.reset();
  });
  Reply(R"({"opCode":20})");
  Reply(R"({"opCode":20})");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
}

TEST_F(AutoRepairDiagnosisTest, LogPathMustLieInTheLogFolder) {
  const std::filesystem::path outside = data.path() / "secret.txt";
  data.Write("secret.txt", "keys");
  // Both links lie in the log folder by name but lead out of it, so a check of the path's text
  // alone would let them through.
  std::filesystem::create_symlink(outside, logs / "link.log");
  std::filesystem::create_symlink(data.path(), logs / "up");
  struct Case {
    std::string path;
    bool allowed;
  };
  // Relative paths count from the log folder: "sub/../game_3.log" stays inside, while
  // "sub/../../secret.txt" climbs out. The explicit length 9 keeps the NUL in "game\0.log";
  // without it the string would end at "game". The folder itself and an empty path are refused
  // too.
  const std::vector<Case> cases = {
      {"game_1.log", true},
      {(logs / "game_2.log").string(), true},
      {"sub/../game_3.log", true},
      {"../secret.txt", false},
      {"sub/../../secret.txt", false},
      {outside.string(), false},
      {"/etc/passwd", false},
      {"link.log", false},
      {"up/secret.txt", false},
      {"", false},
      {".", false},
      {std::string("game\0.log", 9), false},
      {(logs / ".." / "secret.txt").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(static_cast<bool>(vorn::VornDef::LogFileInLogFolder(c.path)), c.allowed);
    // The fixture is shared by all cases, so the replies and calls of the last one are cleared
    // first.
    finished.clear();
    native.ClearCalls();
    AutoRepairDiagnosis diagnosis;
    diagnosis.Start(sdk, "u", false, AutoRepairDiagnosis::LogUpload{"p", c.path}, Collect());
    Reply(R"({"opCode":20})");
    const auto uploads = native.CallsTo("upLoadGameLogFile2");
    if (c.allowed) {
      ASSERT_EQ(uploads.size(), 1u);
      EXPECT_TRUE(finished.empty());
    } else {
      EXPECT_TRUE(uploads.empty());
      // The finish gets an empty string here, since no opCode 21 reply will come to end the run.
      EXPECT_EQ(finished, (std::vector<std::string>{""})) << "a refused upload still ends the repair";
    }
  }
  EXPECT_TRUE(Logged("the log file is not uploaded"));
}

}  // namespace
}  // namespace vorn_test
