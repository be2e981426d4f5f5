#include "core/contained_path.h"
#include "core/file_utils.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "ext/pkgreader/package_reader.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorn::FileUtils;

TEST(ContainedPath, RefusesWhatLeavesItsFolder) {
  vorn_test::TempDir dir;
  fs::create_directories(dir / "base/a");
  fs::create_directories(dir / "outside");
  fs::create_directory_symlink(dir / "outside", dir / "base/link");
  const std::string base = (dir / "base").string();
  struct Case {
    std::string path;
    bool ok;
  };
  const Case cases[] = {
      {"a/b.txt", true},         {"a/../b.txt", true},      {"./a/b.txt", true},
      {"../x", false},           {"a/../../x", false},      {"/etc/x", false},
      {std::string("a\0b", 3), false}, {"", false},          {".", false},
      {"link/x", false},         {"a/./../..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(vorn::ContainedPath(base, c.path, vorn::BaseUse::Refuse).has_value(), c.ok);
  }
  // Listings may name the folder itself; nothing else changes.
  EXPECT_TRUE(vorn::ContainedPath(base, "", vorn::BaseUse::Allow));
  EXPECT_FALSE(vorn::ContainedPath(base, "..", vorn::BaseUse::Allow));
  // An empty base is the working folder, never "/".
  EXPECT_FALSE(vorn::ContainedPath("", "/etc/passwd", vorn::BaseUse::Refuse));
  EXPECT_EQ(vorn::ContainedPath("", "x.txt", vorn::BaseUse::Refuse)->string(), "x.txt");
}

class FileUtilsTest : public ::testing::Test {
 protected:
  FileUtilsTest() {
    auto& app = engine.application();
    app.persistentDataPath = (dir / "data").string();
    app.dataPath = (dir / "pkg").string();
    app.streamingAssetsPath = "jar:file://" + app.dataPath + "!/assets";
    vorn::VornDef::InitResSetting();
    fs::create_directories(dir / "pkg");
    auto served = ext::pkgreader::PackageReader::Instance().Serve(dir / "pkg");
    EXPECT_TRUE(served.has_value()) << served.error();
    vorn::VornLog::AddLogCallback([this](std::string_view m, std::string_view, vorn::VornLogLevel level) {
      if (level == vorn::VornLogLevel::Error) errors.emplace_back(m);
    });
  }
  ~FileUtilsTest() override { ext::pkgreader::PackageReader::Instance().Stop(); }

  // Downloaded resources and persistent data, as files on disk.
  fs::path Res(const std::string& p) const { return vorn::VornDef::DataResPathNoFileProtocol() + p; }
  fs::path Data(const std::string& p) const { return vorn::VornDef::DataPath() + "/" + p; }
  void Put(const fs::path& file, const std::string& body) const {
    fs::create_directories(file.parent_path());
    dir.Write(fs::relative(file, dir.path()).string(), body);
  }
  bool Logged(const std::string& text) const {
    for (auto& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }

  vorn_test::TempDir dir;
  kiln::Engine engine;
  std::vector<std::string> errors;
};

TEST_F(FileUtilsTest, ReadsPreferTheDownloadedCopy) {
  Put(dir / "pkg/Bundles/Android/config.json", "packaged");
  EXPECT_EQ(FileUtils::ReadResString("config.json"), "packaged");
  Put(Res("config.json"), "\xEF\xBB\xBF" "downloaded");  // the byte-order mark is dropped
  EXPECT_EQ(FileUtils::ReadResString("config.json"), "downloaded");
  EXPECT_EQ(FileUtils::ReadResStringInApp("config.json"), "packaged");
  EXPECT_EQ(FileUtils::ReadResString("missing.json"), "");
  EXPECT_FALSE(FileUtils::ReadResBytes("missing.json"));
  EXPECT_FALSE(FileUtils::ReadFileBytesInData("missing"));
  EXPECT_TRUE(FileUtils::IsResInApp("config.json"));
  EXPECT_TRUE(FileUtils::IsResInData("config.json"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(FileUtilsTest, RefusedPathsAreLoggedFailuresForEveryRoot) {
  Put(dir / "secret.txt", "secret");
  const std::string climbing = "../../../secret.txt";
  EXPECT_EQ(FileUtils::ReadResString(climbing), "");
  EXPECT_EQ(FileUtils::ReadFileStringInData("../secret.txt"), "");
  EXPECT_FALSE(FileUtils::WriteRes("/tmp/evil", vorn::Bytes{1}));
  EXPECT_THROW(FileUtils::WriteFile("../evil", std::string_view("x")), std::exception);
  EXPECT_FALSE(FileUtils::DeleteFileDirectoryInRoot(""));
  EXPECT_FALSE(FileUtils::DeleteFileDirectoryInRoot("/"));
  EXPECT_FALSE(FileUtils::CopyFile2Root("x", "/etc/x"));
  EXPECT_TRUE(fs::exists(dir / "secret.txt"));
  EXPECT_TRUE(Logged("path:"));
}

TEST_F(FileUtilsTest, DeletesCopiesAndMovesReportWhatHappened) {
  EXPECT_FALSE(FileUtils::DeleteRes("nothing"));
  Put(Res("a.txt"), "A");
  EXPECT_TRUE(FileUtils::DeleteRes("a.txt"));
  EXPECT_FALSE(fs::exists(Res("a.txt")));

  // A delete that fails is a false result and a line naming the path.
  Put(Res("stuck.txt"), "S");
  engine.files().InjectFault({kiln::FileOp::Remove, "stuck.txt"});
  EXPECT_FALSE(FileUtils::DeleteRes("stuck.txt"));
  EXPECT_TRUE(Logged("path:" + Res("stuck.txt").string() + "\n"));
  engine.files().ClearFaults();

  Put(Res("src.txt"), "new");
  Put(Data("dest/copy.txt"), "old");
  EXPECT_TRUE(FileUtils::CopyRes2File("src.txt", "dest/copy.txt"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("dest/copy.txt")), "new");
  EXPECT_FALSE(FileUtils::CopyRes2File("absent.txt", "dest/copy.txt"));

  Put(Data("moved/there.txt"), "old");
  EXPECT_TRUE(FileUtils::MoveRes2File("src.txt", "moved/there.txt"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("moved/there.txt")), "new");
  EXPECT_FALSE(fs::exists(Res("src.txt")));
}

TEST_F(FileUtilsTest, AFailedMoveOrWriteLeavesTheDestinationWhole) {
  Put(Res("next.bin"), "next");
  Put(Data("keep.bin"), "current");
  engine.files().InjectFault({kiln::FileOp::Rename});
  EXPECT_FALSE(FileUtils::MoveRes2File("next.bin", "keep.bin"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  EXPECT_EQ(vorn_test::TempDir::Read(Res("next.bin")), "next");
  EXPECT_TRUE(Logged("to"));
  engine.files().ClearFaults();

  kiln::FileFault full;
  full.op = kiln::FileOp::Write;
  full.bytes_before_failure = 2;
  engine.files().InjectFault(full);
  EXPECT_FALSE(FileUtils::WriteFile("keep.bin", vorn::Bytes{'n', 'e', 'w', '!'}));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  engine.files().InjectFault(full);
  EXPECT_THROW(FileUtils::WriteFile("keep.bin", std::string_view("new!")), std::system_error);
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  engine.files().ClearFaults();
  FileUtils::WriteFile("keep.bin", std::string_view("new!"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "new!");
}

TEST_F(FileUtilsTest, ListFilesIsValidJsonOfNames) {
  EXPECT_EQ(FileUtils::ListFiles("none"), "[]");
  fs::create_directories(Data("empty"));
  EXPECT_EQ(FileUtils::ListFiles("empty"), "[]");
  Put(Data("two/a.txt"), "a");
  Put(Data("two/b \"q\"\\.txt"), "b");
  fs::create_directories(Data("two/sub"));
  auto names = nlohmann::json::parse(FileUtils::ListFiles("two")).get<std::vector<std::string>>();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b \"q\"\\.txt"}));
}

TEST_F(FileUtilsTest, CdnPathsAreEncodedUrls) {
  vorn::VornConf::Instance().SetCdnUrl("https://cdn.example/res/");
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/main", "0a1b"), "https://cdn.example/res/ui/main.0a1b");
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/my file#1?%", "ff"), "https://cdn.example/res/ui/my%20file%231%3F%25.ff");
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/\xC3\xA9", "ff"), "https://cdn.example/res/ui/%C3%A9.ff");
}

TEST_F(FileUtilsTest, FolderTreesAndListings) {
  Put(Res("tree/a.txt"), "a");
  Put(Res("tree/sub/b.txt"), "b");
  EXPECT_TRUE(FileUtils::CopyRes2FileDirectory("tree", "copy"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("copy/sub/b.txt")), "b");
  EXPECT_FALSE(FileUtils::CopyRes2FileDirectory("no-tree", "copy"));
  EXPECT_EQ(FileUtils::GetResFullFilePaths("tree")->size(), 2u);
  EXPECT_EQ(FileUtils::GetResTopFilePaths("tree")->size(), 1u);
  EXPECT_EQ(FileUtils::GetResTopDirPaths("tree")->size(), 1u);
  EXPECT_FALSE(FileUtils::GetResTopDirPaths("no-tree"));
  EXPECT_EQ(FileUtils::GetFiles(Res("tree").string(), "*.txt", 1).size(), 2u);
  EXPECT_EQ(FileUtils::GetFiles(Res("tree").string(), "b?txt", 1).size(), 1u);
  EXPECT_TRUE(FileUtils::GetFiles(Res("tree").string(), "*.png", 1).empty());
  EXPECT_TRUE(FileUtils::DeleteResDirectory("tree"));
  EXPECT_FALSE(FileUtils::DeleteResDirectory("tree"));
}

TEST_F(FileUtilsTest, RootWritesGoToTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::create_directories(dir / "work");
  fs::current_path(dir / "work");
  FileUtils::WriteFile2Root("bare.txt", std::string_view("here"));
  EXPECT_TRUE(FileUtils::WriteFile2Root("nested/x.bin", vorn::Bytes{1, 2}));
  fs::current_path(before);
  EXPECT_EQ(vorn_test::TempDir::Read(dir / "work/bare.txt"), "here");
  EXPECT_TRUE(fs::exists(dir / "work/nested/x.bin"));
}

}  // namespace
