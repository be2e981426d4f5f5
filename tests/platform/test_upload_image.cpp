/*
 * Runs picture upload, download and raw file access against a temporary folder, with a fake clock
 * and a real bridge whose callback collects the JSON replies. Replies arrive on the second frame
 * after a request, so the tests step frames by hand and check that nothing comes sooner. Much of
 * the rest checks that paths can't leave the data folder and that a failure leaves no file behind.
 */
#include "platform/upload_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/vorn_def.h"
#include "core/vorn_scheduler.h"
#include "kiln/assets/texture.h"
#include "lbind/lbind.h"
#include "platform/wrap_upload_image.h"
#include "platform/sdk_fixture.h"
#include "support/temp_dir.h"

namespace vorn_test {
namespace {

namespace fs = std::filesystem;
using vorn::UploadImage;

class Upload : public SdkFixture {
 protected:
  Upload() {
    engine.MakeCurrent();
    // The data folder is a subfolder of the temporary one, which leaves room for files such as
    // outside.png that exist but lie beyond it.
    engine.application().persistentDataPath = (dir / "data").string();
    engine.CreateGameObject("VornScheduler").AddComponent<vorn::VornScheduler>();
    MakeBridge().AddSdkCallBack(vorn::SdkCallback([this](const std::string& json) { replies.push_back(json); }));
    Frame();
    // The settings are reached through a static function, so each test sets them afresh here. The
    // fixed clock makes file names predictable: upload_1700000000.png.
    UploadImage::settings().commonPictures = dir / "shared";
    UploadImage::settings().utcSeconds = [] { return int64_t{1700000000}; };
    png = Png(3, 5);
    dir.Write("data/in/pic.png", png);
  }

  std::string Png(int width, int height) {
    // The picture comes from the engine's own encoder, so it is a valid PNG of known size. The
    // texture is destroyed at once to keep it out of TexturesAlive.
    auto& texture = engine.CreateObject<kiln::Texture2D>("fixture", width, height);
    std::vector<uint8_t> bytes = texture.EncodeToPNG();
    engine.DestroyImmediate(&texture);
    return std::string(bytes.begin(), bytes.end());
  }

  // The replies after exactly two frames; none before.
  std::vector<nlohmann::json> TwoFramesOn() {
    Frame();
    // An EXPECT because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(replies.empty()) << "a reply one frame early";
    Frame();
    std::vector<nlohmann::json> out;
    for (const auto& r : replies) out.push_back(nlohmann::json::parse(r));
    // Emptied so that a test can call this repeatedly; leftovers would trip the early-reply check
    // next time.
    replies.clear();
    return out;
  }

  size_t TexturesAlive() { return engine.FindObjectsOfType<kiln::Texture2D>().size(); }

  TempDir dir;
  std::vector<std::string> replies;
  std::string png;
};

TEST_F(Upload, CopiesPictureAndRepliesWithItsSizeInOrder) {
  UploadImage::Upload("in\\pic.png");
  const std::string expected_path = vorn::VornDef::PicturePath() + "upload_1700000000.png";
  ASSERT_EQ(replies.size(), 0u);
  Frame();
  Frame();
  ASSERT_EQ(replies.size(), 1u);
  // Compares the raw text because member order matters here. TwoFramesOn parses into plain json,
  // which sorts the names, so this test steps its frames itself.
  EXPECT_EQ(replies[0], nlohmann::ordered_json({{"opCode", 100002}, {"height", 5}, {"width", 3},
                                                {"path", expected_path}}).dump());
  EXPECT_EQ(TempDir::Read(expected_path), png);
}

TEST_F(Upload, TwoUploadsInOneSecondKeepBothFilesAndBothReplies) {
  const size_t textures = TexturesAlive();
  UploadImage::Upload("in/pic.png");
  UploadImage::Upload("in\\pic.png");
  EXPECT_EQ(TexturesAlive(), textures) << "the decode texture goes with the call";
  auto got = TwoFramesOn();
  ASSERT_EQ(got.size(), 2u);
  // The clock stands still, so both requests start from the same time-based name and one has to be
  // given another.
  EXPECT_NE(got[0]["path"], got[1]["path"]);
  for (const auto& r : got) EXPECT_EQ(TempDir::Read(r["path"].get<std::string>()), png);
}

TEST_F(Upload, BadSourcesGetAFailureReplyAndWriteNothing) {
  dir.Write("data/in/notes.png", "this is text, not a picture");
  dir.Write("data/in/empty.png", "");
  dir.Write("outside.png", png);
  // The link's own path lies inside the data folder, so only following it to its target reveals
  // the escape.
  fs::create_symlink(dir / "outside.png", dir / "data" / "in" / "link.png");
  const std::vector<std::string> sources = {
      "in/missing.png", "in/notes.png", "in/empty.png", "../outside.png", (dir / "outside.png").string(),
      "in/link.png",    "in",           "",             "in/../../outside.png",
  };
  for (const std::string& source : sources) {
    UploadImage::Upload(source);
    auto got = TwoFramesOn();
    ASSERT_EQ(got.size(), 1u) << source;
    EXPECT_EQ(got[0]["opCode"], 100002) << source;
    // A failure carries status 0 and an error text but no path; a successful upload reply has a
    // path and no status.
    EXPECT_EQ(got[0]["status"], 0) << source;
    EXPECT_FALSE(got[0]["error"].get<std::string>().empty()) << source;
    EXPECT_FALSE(got[0].contains("path")) << source;
  }
  EXPECT_TRUE(fs::is_empty(vorn::VornDef::PicturePath()));
}

TEST_F(Upload, DownloadCopiesToSharedPicturesAndRefusesEscapes) {
  UploadImage::Download("in/pic.png", "saved");
  auto got = TwoFramesOn();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].dump(), R"({"opCode":103,"status":1})");
  // The caller gives the name without an extension, and ".png" is added.
  EXPECT_EQ(TempDir::Read(dir / "shared" / "saved.png"), png);

  for (std::string name : {"../escaped", "/tmp/escaped", "a:b"}) {
    UploadImage::Download("in/pic.png", name);
    got = TwoFramesOn();
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0]["status"], 0) << name;
  }
  // This is where "../escaped" would land when resolved from the shared folder.
  EXPECT_FALSE(fs::exists(dir / "escaped.png"));
}

TEST_F(Upload, FullDiskIsAFailureWithNoFileLeft) {
  // Makes writes to the upload file fail, so the test also covers the clean-up after a failed
  // copy.
  engine.files().InjectFault({kiln::FileOp::Write, "upload_"});
  UploadImage::Upload("in/pic.png");
  auto got = TwoFramesOn();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["status"], 0);
  EXPECT_TRUE(fs::is_empty(vorn::VornDef::PicturePath()));
}

TEST_F(Upload, WriteToPathAndImageToByteStayInTheDataFolder) {
  // Written with a backslash and read back with a slash, so both spellings must mean the same
  // file.
  ASSERT_TRUE(UploadImage::WriteToPath("bytes", "sub\\out.bin"));
  EXPECT_EQ(UploadImage::ImageToByte("sub/out.bin").value(), "bytes");
  EXPECT_FALSE(UploadImage::ImageToByte(std::string("sub/out.bin\0", 12))) << "a NUL is refused, not dropped";
  EXPECT_FALSE(UploadImage::WriteToPath("x", std::string("sub/a.bin\0.sh", 14)));
  // This is the file a path cut at the NUL would have created.
  EXPECT_FALSE(fs::exists(dir.path() / "data/sub/a.bin"));
  EXPECT_FALSE(UploadImage::WriteToPath("x", "../out.bin"));
  EXPECT_FALSE(UploadImage::ImageToByte("../outside.png"));
}

TEST_F(Upload, ScriptsGetBytesOrNilAndTheReason) {
  lbind::State lua;
  // The functions are registered before the state starts and the script runs.
  vorn::RegisterUploadImage(lua);
  lua.Start();
  ASSERT_TRUE(lua.DoString(R"(
    ok = UploadImage.WriteToPath("abc", "s/out.bin")
    bytes = UploadImage.ImageToByte("s/out.bin")
    missing, why = UploadImage.ImageToByte("../../etc/passwd")
    refused, why_write = UploadImage.WriteToPath("x", "/abs.bin")
  )"));
  EXPECT_TRUE(lua.GetGlobal<bool>("ok").value());
  EXPECT_EQ(lua.GetGlobal<std::string>("bytes").value(), "abc");
  // On failure a script gets nil plus a reason, so the first global has no value while the second
  // holds text.
  EXPECT_FALSE(lua.GetGlobal<std::string>("missing").has_value());
  EXPECT_FALSE(lua.GetGlobal<std::string>("why").value().empty());
  EXPECT_FALSE(lua.GetGlobal<bool>("refused").has_value());
  EXPECT_FALSE(lua.GetGlobal<std::string>("why_write").value().empty());
  lua.Close();
}

}  // namespace
}  // namespace vorn_test
