/*
 * Checks the package groups of ResModule, which preload packages or download marked ones and
 * report one result to each caller. Groups advance as the engine is stepped, so a call made before
 * the first step meets a group still under way. A caller that uses the name of a running group
 * joins it, and its own package list is ignored. Preloads hold references on package loaders,
 * which tests read with RefsOf; downloads wait in the fixture's queue until a test finishes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/vorn_conf.h"
#include "kiln/packages/asset_bundle.h"
#include "res/asset_bundle_loader.h"
#include "res/res_module.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using vorn::DownloadStatus;

// Packages "a", "b" on disk; "lazy1", "lazy2" marked for download.
class ResModuleGroupsTest : public ResModuleFixture {
 protected:
  ResModuleGroupsTest() {
    dir.Write("src/a/x.txt", "a");
    dir.Write("src/b/x.txt", "b");
    BuildPackages();
  }
  // The delegate keeps a reference to the caller's vector, which must outlive the preload. The
  // vector's size gives the number of calls and its values their outcomes.
  vorn::LoadDelegate Count(std::vector<bool>& results) {
    return [&results](bool ok, kiln::Object*, const std::shared_ptr<vorn::AbstractLoader>&, const std::string&) {
      results.push_back(ok);
    };
  }
  // A result of -1 means that no loader is cached, unlike 0, which means a cached loader that
  // nobody holds.
  int RefsOf(const std::string& url) {
    auto loader =
        vorn::AbstractLoader::GetCacheLoader<vorn::AssetBundleLoader>(url, typeid(kiln::AssetBundle));
    return loader ? loader->RefCount() : -1;
  }
  void MarkBoth() {
    // A mark needs more than its res entry: one without md5 and size is dropped as incomplete in a
    // later test. The sizes also weigh the progress of a group.
    MarkLazy("lazy1.bytes", R"({"res": "lazy1.bytes", "md5": "m1", "size": 10})");
    MarkLazy("lazy2.bytes", R"({"res": "lazy2.bytes", "md5": "m2", "size": 30})");
  }
};

TEST_F(ResModuleGroupsTest, ConfiguredPreloadReportsWhetherEveryPackageLoaded) {
  vorn::VornConf::Instance().PreloadABs = {"a.bytes", "b.bytes"};
  std::vector<bool> results;
  module->PreloadABsAsync(Count(results));
  module->PreloadABsAsync(nullptr);  // a nil callback is allowed
  ASSERT_TRUE(StepUntil([&] { return results.size() == 1; }));
  EXPECT_TRUE(results[0]);
  // Two runs have been started by now, yet the package is held once.
  EXPECT_EQ(RefsOf("a.bytes"), 1);
  // A second run does not take the same packages again.
  module->PreloadABsAsync(Count(results));
  ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(RefsOf("a.bytes"), 1);

  // a.bytes is already loaded, so missing.bytes alone turns the result false.
  vorn::VornConf::Instance().PreloadABs = {"a.bytes", "missing.bytes"};
  module->PreloadABsAsync(Count(results));
  ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }));
  EXPECT_FALSE(results[2]);
}

TEST_F(ResModuleGroupsTest, GroupPreloadCountsSuccessesAndJoinsLaterCallers) {
  std::vector<bool> first;
  std::vector<bool> second;
  std::vector<bool> late;
  // The repeated a.bytes takes a single reference, and missing.bytes makes the whole group fail.
  module->PreloadABsAsync("g", {"a.bytes", "a.bytes", "missing.bytes"}, Count(first));
  module->PreloadABsAsync("g", {"b.bytes"}, Count(second));  // joins, list ignored
  ASSERT_TRUE(StepUntil([&] { return first.size() == 1 && second.size() == 1; }));
  EXPECT_FALSE(first[0]);  // partly failed
  EXPECT_FALSE(second[0]);
  module->PreloadABsAsync("g", {}, Count(late));  // already finished: at once
  ASSERT_EQ(late.size(), 1u);
  EXPECT_FALSE(late[0]);
  EXPECT_EQ(RefsOf("a.bytes"), 1);
  // No loader was ever made for b.bytes, which shows that the joining caller's list was not used.
  EXPECT_EQ(RefsOf("b.bytes"), -1);
  // The reference is given back but the loader stays cached, so the count is 0 and not -1.
  module->ReleasePreloadLoaders("g");
  EXPECT_EQ(RefsOf("a.bytes"), 0);
}

TEST_F(ResModuleGroupsTest, ReleasingARunningGroupPreloadStopsItAndGivesBackWhatItTook) {
  std::vector<bool> results;
  module->PreloadABsAsync("g", {"a.bytes", "b.bytes"}, Count(results));
  // Called before any step, while both packages may still be loading. The wait below lets such
  // loads end and then expects both references to be gone.
  module->ReleasePreloadLoaders("g");
  ASSERT_TRUE(StepUntil([&] { return RefsOf("a.bytes") == 0 && RefsOf("b.bytes") == 0; }));
  // Further steps give a late callback time to show itself before the list is checked for being
  // empty.
  Steps(5);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(RefsOf("a.bytes"), 0);
  // The name is free again: a new preload starts afresh.
  module->PreloadABsAsync("g", {"a.bytes"}, Count(results));
  ASSERT_TRUE(StepUntil([&] { return results.size() == 1; }));
  EXPECT_TRUE(results[0]);
  EXPECT_EQ(RefsOf("a.bytes"), 1);
}

TEST_F(ResModuleGroupsTest, AGroupWithoutMarkedPackagesSucceedsAfterOneProgressCall) {
  std::vector<DownloadStatus> statuses;
  std::vector<float> progress;
  module->DownloadABsAsync("g", {"a.bytes"}, [&](DownloadStatus s) { statuses.push_back(s); },
                           [&](float p, int64_t) { progress.push_back(p); }, 0);
  ASSERT_TRUE(StepUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses, (std::vector<DownloadStatus>{DownloadStatus::Success}));
  // With nothing to download, the single progress value is 0 and does not jump to 1 before the
  // success.
  EXPECT_EQ(progress, (std::vector<float>{0.0f}));
  EXPECT_FALSE(module->IsDownloadGroupRunning("g"));
}

TEST_F(ResModuleGroupsTest, AGroupDownloadReportsProgressAndFailsWhenOneFileFails) {
  MarkBoth();
  MarkLazy("broken.bytes", R"({"res": "broken.bytes"})");  // incomplete: skipped and deleted
  std::vector<DownloadStatus> statuses;
  std::vector<float> progress;
  module->DownloadABsAsync("g", {"lazy1.bytes", "lazy2.bytes", "broken.bytes"},
                           [&](DownloadStatus s) { statuses.push_back(s); },
                           [&](float p, int64_t) { progress.push_back(p); }, 0.5f);
  // Three packages were named, but the one with the incomplete mark is not queued and does not
  // hold up the others.
  ASSERT_EQ(downloads->added.size(), 2u);
  EXPECT_FALSE(IsMarked("broken.bytes"));
  // The address is built from the res and md5 entries of the mark.
  EXPECT_EQ(downloads->added[0]->request.url, vorn::FileUtils::GetCdnResPath("lazy1.bytes", "m1"));
  EXPECT_EQ(downloads->added[0]->request.targetFile, (ResFolder() / "lazy1.bytes").string());
  downloads->added[0]->Finish(true);
  // lazy1 accounts for 10 of 10 + 30 bytes, so its end alone brings the group to 10 / 40 = 0.25.
  ASSERT_TRUE(StepUntil([&] { return !progress.empty() && progress.back() == 0.25f; }));
  downloads->added[1]->Finish(false);
  ASSERT_TRUE(StepUntil([&] { return !statuses.empty(); }));
  // The group reports once for both files; the success of the first is not announced separately.
  EXPECT_EQ(statuses, (std::vector<DownloadStatus>{DownloadStatus::Failed}));
}

TEST_F(ResModuleGroupsTest, EveryCallerOfARunningGroupHearsItsResult) {
  MarkBoth();
  std::vector<std::string> heard;
  module->DownloadABsAsync("g", {"lazy1.bytes"}, [&](DownloadStatus) { heard.push_back("first"); }, nullptr, 0);
  // Joins the running group, so lazy2 is not queued for this caller.
  module->DownloadABsAsync("g", {"lazy2.bytes"}, [&](DownloadStatus) { heard.push_back("second"); }, nullptr, 0);
  // A cancelled caller hears nothing; one registered after it hears the running group.
  module->RemoveDownloadCallback("g");
  // Removing the callbacks left the download itself running, so this caller can still join it and
  // hear how lazy1 ends.
  module->DownloadABsAsync("g", {"lazy2.bytes"}, [&](DownloadStatus s) {
    heard.push_back(s == DownloadStatus::Success ? "third ok" : "third failed");
  }, nullptr, 0);
  ASSERT_EQ(downloads->added.size(), 1u);  // no second routine
  downloads->added[0]->Finish(true);
  ASSERT_TRUE(StepUntil([&] { return !heard.empty(); }));
  // The extra steps would reveal a cancelled caller being called after the third.
  Steps(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"third ok"}));
}

TEST_F(ResModuleGroupsTest, ARefusedDownloadFailsTheGroupAndResetEndsGroupsSilently) {
  MarkBoth();
  downloads->refuse = true;
  std::vector<DownloadStatus> statuses;
  module->DownloadABsAsync("g", {"lazy1.bytes"}, [&](DownloadStatus s) { statuses.push_back(s); }, nullptr, 0);
  ASSERT_TRUE(StepUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses, (std::vector<DownloadStatus>{DownloadStatus::Failed}));

  downloads->refuse = false;
  std::vector<bool> preloaded;
  module->DownloadABsAsync("h", {"lazy1.bytes"}, [&](DownloadStatus s) { statuses.push_back(s); }, nullptr, 0);
  module->PreloadABsAsync("p", {"a.bytes"}, Count(preloaded));
  // Neither group has been stepped yet, so both the download and the preload are cut off while
  // under way.
  vorn::ResModule::Reset();
  Steps(5);
  // The one status is still that of group g; group h ended without reporting.
  EXPECT_EQ(statuses.size(), 1u);
  EXPECT_TRUE(preloaded.empty());
  EXPECT_FALSE(module->IsDownloadGroupRunning("h"));
}

}  // namespace
}  // namespace vorn_test
