/*
 * Checks the download calls of ResManager and its writer for priority lists. The fixture's
 * downloads object records each queued request; a test ends a request by hand with Finish and
 * steps the engine so that the result reaches the callbacks. Bad targets are turned away before
 * the queue, with Failed reported during the call. The priority tests turn JSON text into a Lua
 * table in a file beneath the engine's data path, and expect an exception for bad text or paths.
 */
#include "res/res_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using vorn::DownloadStatus;
using vorn::ResManager;

class ResManagerDownloadTest : public ResModuleFixture {
 protected:
  // The delegate captures the fixture and appends to one shared vector, so statuses of several
  // downloads mix in order of arrival. Tests that need a fresh list clear it themselves.
  vorn::DownloadDelegate Statuses() {
    return [this](DownloadStatus status) { statuses.push_back(status); };
  }
  std::vector<DownloadStatus> statuses;
};

TEST_F(ResManagerDownloadTest, FilesGoBeneathTheFolderOfTheirKind) {
  ResManager::DownloadRes("http://cdn/a", "abc", "a.bin", "x/a.bin", Statuses(), nullptr, "http://cdn/", 4);
  ResManager::DownloadFile("http://cdn/b", "", "", "x/b.bin", Statuses(), nullptr, "", 4);
  ResManager::DownloadFile2Root("http://cdn/c", "", "", "c.bin", Statuses(), nullptr, "", 4);
  ASSERT_EQ(downloads->added.size(), 3u);
  // Each of the three calls also starts the queue, and no separate start is needed.
  EXPECT_EQ(downloads->starts, 3);
  namespace fs = std::filesystem;
  // The three calls differ in their root: GetDataResPath2 for DownloadRes, GetDataPath for
  // DownloadFile and GetRootPath for DownloadFile2Root. Comparing as fs::path ignores differences
  // such as doubled separators.
  EXPECT_EQ(fs::path(downloads->added[0]->request.targetFile), fs::path(vorn::FileUtils::GetDataResPath2("x/a.bin")));
  EXPECT_EQ(downloads->added[0]->request.md5, "abc");
  EXPECT_EQ(downloads->added[0]->request.serverUrl, "http://cdn/");
  EXPECT_EQ(fs::path(downloads->added[1]->request.targetFile), fs::path(vorn::FileUtils::GetDataPath("x/b.bin")));
  EXPECT_EQ(fs::path(downloads->added[2]->request.targetFile), fs::path(vorn::FileUtils::GetRootPath("c.bin")));
  EXPECT_TRUE(statuses.empty());

  // The third request is left open, so two statuses are expected, in the order of these two lines.
  downloads->added[0]->Finish(true, "data");
  downloads->added[1]->Finish(false);
  Steps(2);
  EXPECT_EQ(statuses, (std::vector<DownloadStatus>{DownloadStatus::Success, DownloadStatus::Failed}));
}

TEST_F(ResManagerDownloadTest, HostileTargetsAndMissingChecksumsAreRefused) {
  struct Row {
    const char* what;
    std::string filePath;
    std::string md5;
  };
  // Each row spoils one value: the last has a good path and no MD5, the others a bad path and an
  // MD5. The length 7 keeps the NUL inside the name, 1 + 1 + 5 characters; without it the string
  // would end after "a".
  const Row rows[] = {
      {"climbs out", "../outside.bin", "abc"},
      {"climbs out from inside", "a/../../outside.bin", "abc"},
      {"absolute", "/tmp/outside.bin", "abc"},
      {"NUL inside", std::string("a\0b.bin", 7), "abc"},
      {"backslash", "a\\..\\..\\b.bin", "abc"},
      {"the folder itself", "", "abc"},
      {"no MD5 for a resource", "ok.bin", ""},
  };
  for (const Row& row : rows) {
    // Both lists are cleared so that the single status and the logged error must come from this
    // row.
    statuses.clear();
    errors.clear();
    ResManager::DownloadRes("http://cdn/x", row.md5, "x", row.filePath, Statuses(), nullptr, "", 1);
    EXPECT_EQ(statuses, std::vector<DownloadStatus>{DownloadStatus::Failed}) << row.what;
    EXPECT_FALSE(errors.empty()) << row.what;
  }
  // These two calls accept an empty MD5, as the test above shows, so the path alone is the reason
  // for refusal.
  ResManager::DownloadFile("http://cdn/y", "", "", "../../y.bin", Statuses(), nullptr, "", 1);
  ResManager::DownloadFile2Root("http://cdn/z", "", "", "/z.bin", Statuses(), nullptr, "", 1);
  EXPECT_TRUE(downloads->added.empty()) << "nothing was queued";

  downloads->refuse = true;
  statuses.clear();
  // The target f.bin is acceptable, so Failed can come only from the queue. The caller hears it
  // without a step.
  ResManager::DownloadFile("http://cdn/full", "", "", "f.bin", Statuses(), nullptr, "", 1);
  EXPECT_EQ(statuses, std::vector<DownloadStatus>{DownloadStatus::Failed}) << "a refusing queue fails at once";
}

TEST_F(ResManagerDownloadTest, BytesAndTextArriveInMemory) {
  std::vector<std::string> texts;
  std::vector<DownloadStatus> textStatuses;
  // Both string downloads share this callback, so equal indexes in the two vectors belong to the
  // same result.
  auto text = [&](DownloadStatus status, const std::string& obj) {
    textStatuses.push_back(status);
    texts.push_back(obj);
  };
  std::vector<float> progress;
  ResManager::DownloadString(
      "http://cdn/t", text, [&](DownloadStatus status, float fraction, float) {
        EXPECT_EQ(status, DownloadStatus::Progress);
        progress.push_back(fraction);
      },
      "", 4);
  ResManager::DownloadString("http://cdn/bad", text, nullptr, "", 4);
  std::vector<uint8_t> received;
  ResManager::DownloadBytes(
      "http://cdn/b", [&](DownloadStatus, const std::vector<uint8_t>& obj) { received = obj; }, nullptr, "", 3);
  ASSERT_EQ(downloads->added.size(), 3u);
  EXPECT_TRUE(downloads->added[0]->request.targetFile.empty()) << "nothing is written";
  Steps(2);
  EXPECT_FALSE(progress.empty());
  // The request was made with a size of 4, so 2 bytes downloaded give 2 / 4 = 0.5.
  downloads->added[0]->downloaded = 2;
  Steps(1);
  EXPECT_FLOAT_EQ(progress.back(), 0.5f);
  // Four bytes but three characters, since the middle one takes two bytes in UTF-8; it must arrive
  // unchanged.
  downloads->added[0]->Finish(true, std::string("h\xC3\xA9!", 4));
  downloads->added[1]->Finish(false);
  // The explicit length keeps the leading zero byte. Built from the bare literal, the string would
  // be empty.
  downloads->added[2]->Finish(true, std::string("\0\1\2", 3));
  Steps(1);
  // The failed download still calls back, with an empty string as its text.
  EXPECT_EQ(texts, (std::vector<std::string>{"h\xC3\xA9!", ""}));
  EXPECT_EQ(textStatuses, (std::vector<DownloadStatus>{DownloadStatus::Success, DownloadStatus::Failed}));
  EXPECT_EQ(received, (std::vector<uint8_t>{0, 1, 2}));
}

TEST_F(ResManagerDownloadTest, PriorityListNamesEachWebPackageUnderTheFirstGroupNeedingIt) {
  // The first group's only path yields no entry, so [1] is absent. The second yields b_web and
  // c_web under its own one-based position, [2]. The third names just b_web, which is already
  // listed, so it adds nothing.
  ResManager::ResPriority(R"([["ui/plain/a.png"], ["ui/b_web/y.png", "ui/c_web/z.png"], ["ui/b_web/q.png"]])",
                          "lists/priority.lua");
  const auto file = std::filesystem::path(engine.application().dataPath) / "AssetConfig/Editor/lists/priority.lua";
  EXPECT_EQ(TempDir::Read(file),
            "local priority_res = {\n\t[2] = {\n\t\t\"ui/b_web.bytes\",\n\t\t\"ui/c_web.bytes\",\n\t},\n}");
  // An empty outer list is valid input and leaves the frame of the table without entries.
  ResManager::ResPriority("[]", "lists/priority.lua");
  EXPECT_EQ(TempDir::Read(file), "local priority_res = {\n}") << "an earlier file is replaced";
}

TEST_F(ResManagerDownloadTest, PriorityListRefusesBadTextAndPathsLeavingItsFolder) {
  struct Row {
    const char* js;
    const char* path;
  };
  // The first four rows have a good path and bad text: no JSON, an object, a group that is no
  // list, and an entry that is no string. The last four have valid text and a bad path.
  const Row rows[] = {{"garbage", "p.lua"}, {"{}", "p.lua"},         {"[1]", "p.lua"},
                      {"[[1]]", "p.lua"},   {"[]", "../p.lua"},       {"[]", "/tmp/p.lua"},
                      {"[]", ""},           {"[]", "a/../../p.lua"}};
  for (const Row& row : rows)
    EXPECT_THROW(ResManager::ResPriority(row.js, row.path), std::invalid_argument) << row.js << " " << row.path;
  // From AssetConfig/Editor, both "../p.lua" and "a/../../p.lua" would land in AssetConfig. The
  // next check covers the rows with bad text, which must fail before anything is written.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(engine.application().dataPath) / "AssetConfig/p.lua"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(engine.application().dataPath) / "AssetConfig/Editor/p.lua"));
}

}  // namespace
}  // namespace vorn_test
