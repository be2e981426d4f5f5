/*
 * Runs AssetBundleLoader against packages that are really built into a temporary resource folder,
 * mostly in both Sync and Async mode. A test writes sources, builds them, takes a loader for a
 * package url, starts it and, for Async, steps frames until it completes. It then checks what the
 * load left behind: reference counts of cached loaders, log lines and the requests recorded in
 * `downloads`. Changes to package files, manifest entries or lazy marks come after the build,
 * because they alter what it produced.
 */
#include "res/asset_bundle_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "res/res_module.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using vorn::AssetBundleLoader;
using vorn::LoaderMode;

// "ui/icons" depends on "common" and "fx"; "lazy" is downloaded on demand.
class PackageLoaderTest : public ResModuleFixture {
 protected:
  void WriteSources() {
    dir.Write("src/common/base.txt", "base");
    dir.Write("src/fx/glow.txt", "glow");
    dir.Write("src/ui/icons/a.txt", "a");
    dir.Write("src/ui/icons/package.json", R"({"dependencies": ["common.bytes", "fx.bytes"]})");
  }
  std::shared_ptr<AssetBundleLoader> Take(const std::string& url, LoaderMode mode) {
    auto loader = AssetBundleLoader::Loader(url, mode);
    EXPECT_TRUE(loader) << url;
    return loader ? *loader : nullptr;
  }
  // Looks a loader up by url and result type without adding a reference: the first test calls it
  // twice for each dependency and still reads a count of 1.
  std::shared_ptr<AssetBundleLoader> Cached(const std::string& url) {
    return vorn::AbstractLoader::GetCacheLoader<AssetBundleLoader>(url, typeid(kiln::AssetBundle));
  }
  // A lazy package, built elsewhere: its bytes come with the download.
  std::string LazyPackageBytes() {
    // A separate directory keeps lazy.bytes out of the resource folder, so the loader under test
    // does not find it on disk before the download ends.
    TempDir other;
    other.Write("src/lazy/big.txt", "later");
    vorn::pack::Build({other / "src", other / "out", "Android", "assets"});
    return TempDir::Read(other / "out/lazy.bytes");
  }
  // Lists the package without dependencies and marks it as lazy while no file for it exists. The
  // md5 "abc" and size 5 come back unchanged in the download request.
  void ListLazyInManifest() {
    WriteManifest({{{"name", "lazy.bytes"}, {"hash", ""}, {"dependencies", nlohmann::json::array()},
                    {"allDependencies", nlohmann::json::array()}}});
    MarkLazy("lazy.bytes", R"({"res": "lazy.bytes", "md5": "abc", "size": 5})");
  }
};

TEST_F(PackageLoaderTest, LoadsDependenciesFirstAndReleasesThemOnDispose) {
  WriteSources();
  BuildPackages();
  EXPECT_EQ(AssetBundleLoader::GetABDependencies("ui/icons.bytes"),
            (std::vector<std::string>{"common.bytes", "fx.bytes"}));
  EXPECT_EQ(vorn::ResModule::GetAllABUrl("ui/icons/a.txt", false),
            (std::vector<std::string>{"ui/icons.bytes", "common.bytes", "fx.bytes"}));
  for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
    auto icons = Take("ui/icons.bytes", mode);
    icons->Start();
    ASSERT_TRUE(StepUntil([&] { return icons->IsCompleted(); }));
    ASSERT_TRUE(icons->IsSuccess());
    auto* bundle = icons->GetResultObject<kiln::AssetBundle>();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->Contains("a"));
    ASSERT_EQ(icons->dependencies().size(), 2u);
    for (const auto& dependency : icons->dependencies()) {
      EXPECT_TRUE(dependency.IsSuccess);
      ASSERT_TRUE(Cached(dependency.Url));
      EXPECT_EQ(Cached(dependency.Url)->RefCount(), 1);
    }
    // Fetched before the release, so the count can be read afterwards without asking the cache.
    // Disposing "ui/icons" takes it from 1 to 0.
    auto common = Cached("common.bytes");
    icons->Release(true);
    EXPECT_TRUE(icons->IsDisposed());
    EXPECT_EQ(common->RefCount(), 0);
    // Without this the Async pass could find loaders that the Sync pass left in the cache and
    // would not open the packages itself.
    ReleaseAllLoaders();
  }
}

TEST_F(PackageLoaderTest, AFailedDependencyFailsThePackageAndReleasesOnlyTheOthers) {
  WriteSources();
  BuildPackages();
  std::filesystem::remove(ResFolder() / "fx.bytes");  // missing on disk
  for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
    warnings.clear();
    auto icons = Take("ui/icons.bytes", mode);
    icons->Start();
    ASSERT_TRUE(StepUntil([&] { return icons->IsCompleted(); }));
    EXPECT_TRUE(icons->IsError());
    EXPECT_TRUE(Logged(warnings, "res info [fx.bytes] is null."));
    ASSERT_TRUE(Cached("common.bytes"));
    EXPECT_EQ(Cached("common.bytes")->RefCount(), 0);  // given back when the package failed
    ReleaseAllLoaders();
  }
}

TEST_F(PackageLoaderTest, ADownloadedCopyWinsOverTheApplicationPackage) {
  WriteSources();
  BuildPackages();
  // A package in the data folder is opened by its plain path. One inside the application gets
  // "jar:" and the file protocol put in front, so "/apk!/assets/x.bytes" becomes an address within
  // the archive.
  auto info = vorn::ResModule::GetResInfo("common.bytes", false, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PathType, vorn::PathType::InData);
  EXPECT_EQ(AssetBundleLoader::OpenPath(*info), info->Url);
  EXPECT_EQ(AssetBundleLoader::OpenPath(vorn::ResInfo("/apk!/assets/x.bytes", vorn::PathType::InApp)),
            "jar:" + vorn::VornDef::GetFileProtocol() + "/apk!/assets/x.bytes");
}

TEST_F(PackageLoaderTest, APackageZippedByAnotherToolLoadsAlike) {
  WriteSources();
  BuildPackages();
  // The same folder, zipped by libzip with the index vorn-pack would write.
  nlohmann::json index = {{"name", "common.bytes"},
                          {"assets", {{{"name", "assets/common/base.txt"}, {"file", "base.txt"},
                                       {"type", "TextAsset"}, {"options", nlohmann::json::object()}}}}};
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the load reads it. A named stream could still hold buffered bytes.
  std::ofstream(ResFolder() / "common.bytes", std::ios::binary | std::ios::trunc)
      << BuildZip({{"index.json", index.dump(), true}, {"base.txt", "base", true}});
  auto common = Take("common.bytes", LoaderMode::Sync);
  common->Start();
  ASSERT_TRUE(common->IsSuccess());
  EXPECT_TRUE(common->GetResultObject<kiln::AssetBundle>()->Contains("base"));
}

TEST_F(PackageLoaderTest, AManifestThatLiesFailsTheLoadWithoutOpeningOutside) {
  dir.Write("src/common/base.txt", "base");
  BuildPackages();
  // A valid package under the name that the "up.bytes" entry points to, so a load that followed
  // that path would have something real to open and would not fail merely for want of a file.
  dir.Write("data/Bundles/outside.bytes", TempDir::Read(ResFolder() / "common.bytes"));
  auto entry = [](const std::string& name, std::vector<std::string> deps) {
    return nlohmann::json{{"name", name}, {"hash", ""}, {"dependencies", deps}, {"allDependencies", deps}};
  };
  // The bad dependencies are a package that needs itself, a cycle of two, a path climbing out of
  // the folder, an absolute path and a name the manifest does not list. "common.bytes" is sound
  // but is never requested, so no loader for it may turn up.
  WriteManifest({entry("self.bytes", {"self.bytes"}), entry("a.bytes", {"b.bytes"}), entry("b.bytes", {"a.bytes"}),
                 entry("up.bytes", {"../outside.bytes"}), entry("abs.bytes", {"/etc/passwd"}),
                 entry("ghost.bytes", {"unknown.bytes"}), entry("common.bytes", {})});
  for (const std::string url : {"self.bytes", "a.bytes", "up.bytes", "abs.bytes", "ghost.bytes"}) {
    for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
      auto loader = Take(url, mode);
      loader->Start();
      // Within a bounded number of frames: a cycle must not wait on itself.
      ASSERT_TRUE(StepUntil([&] { return loader->IsCompleted(); })) << url;
      EXPECT_TRUE(loader->IsError()) << url;
      ReleaseAllLoaders();
    }
  }
  EXPECT_TRUE(Cached("common.bytes") == nullptr);
  EXPECT_TRUE(kiln::AssetBundle::GetAllLoadedAssetBundles(engine).size() <= 1u);  // the manifest's own
}

TEST_F(PackageLoaderTest, ATruncatedPackageFailsTheLoad) {
  dir.Write("src/common/base.txt", "base");
  BuildPackages();
  // Read before the next statement opens the file with trunc, which empties it. A zip archive
  // keeps its directory at the end, so the first half alone has lost the list of entries.
  const std::string whole = TempDir::Read(ResFolder() / "common.bytes");
  std::ofstream(ResFolder() / "common.bytes", std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
    auto loader = Take("common.bytes", mode);
    loader->Start();
    ASSERT_TRUE(StepUntil([&] { return loader->IsCompleted(); }));
    EXPECT_TRUE(loader->IsError());
  }
}

TEST_F(PackageLoaderTest, ASyncLoadOfALazyPackageFailsAndLeavesTheDownloadRunning) {
  WriteSources();
  BuildPackages();
  ListLazyInManifest();
  auto lazy = Take("lazy.bytes", LoaderMode::Sync);
  lazy->Start();
  EXPECT_TRUE(lazy->IsError());
  EXPECT_TRUE(Logged(warnings, "try to download web res [lazy.bytes], md5 [abc], path [lazy.bytes]."));
  ASSERT_EQ(downloads->added.size(), 1u);
  // The md5 and size come from the lazy mark, and the target is the package's place in the
  // resource folder. `abUrl` is filled here but stays empty for an Async load, which waits for the
  // download itself.
  const auto& request = downloads->added[0]->request;
  EXPECT_EQ(request.abUrl, "lazy.bytes");
  EXPECT_EQ(request.md5, "abc");
  EXPECT_EQ(request.totalSize, 5);
  EXPECT_EQ(request.targetFile, (ResFolder() / "lazy.bytes").string());
  EXPECT_EQ(downloads->starts, 1);
}

TEST_F(PackageLoaderTest, AnAsyncLoadOfALazyPackageDownloadsItFirst) {
  WriteSources();
  BuildPackages();
  ListLazyInManifest();
  auto lazy = Take("lazy.bytes", LoaderMode::Async);
  lazy->Start();
  // Gives the load a few frames to ask for the download. It must then stay incomplete until Finish
  // is called, as there is nothing on disk to open.
  Steps(3);
  ASSERT_EQ(downloads->added.size(), 1u);
  EXPECT_TRUE(downloads->added[0]->request.abUrl.empty());
  EXPECT_FALSE(lazy->IsCompleted());
  downloads->added[0]->Finish(true, LazyPackageBytes());
  ASSERT_TRUE(StepUntil([&] { return lazy->IsCompleted(); }));
  EXPECT_TRUE(lazy->IsSuccess());
  EXPECT_FALSE(IsMarked("lazy.bytes"));
}

TEST_F(PackageLoaderTest, AFailedOrRefusedDownloadEndsEveryWaitingLoad) {
  WriteSources();
  BuildPackages();
  ListLazyInManifest();
  auto first = Take("lazy.bytes", LoaderMode::Async);
  first->Start();
  // Taking the url again while it loads returns the same object, so two callers share one download
  // request and one outcome.
  auto joined = Take("lazy.bytes", LoaderMode::Async);  // joins the loading one
  EXPECT_EQ(first, joined);
  Steps(2);
  ASSERT_EQ(downloads->added.size(), 1u);
  downloads->added[0]->Finish(false);
  ASSERT_TRUE(StepUntil([&] { return first->IsCompleted(); }));
  EXPECT_TRUE(first->IsError());
  EXPECT_TRUE(IsMarked("lazy.bytes"));  // kept for a later try

  downloads->refuse = true;  // a full disk, for example
  auto refused = Take("lazy.bytes", LoaderMode::Async);
  refused->Start();
  ASSERT_TRUE(StepUntil([&] { return refused->IsCompleted(); }));
  EXPECT_TRUE(refused->IsError());
}

TEST_F(PackageLoaderTest, SwitchingDownloadsOffStopsOnlyDownloads) {
  WriteSources();
  BuildPackages();
  vorn::ResModule::SetDownloadEnabled(false);
  auto common = Take("common.bytes", LoaderMode::Async);
  common->Start();
  ASSERT_TRUE(StepUntil([&] { return common->IsCompleted(); }));
  EXPECT_TRUE(common->IsSuccess());  // on disk: loads

  ListLazyInManifest();
  auto lazy = Take("lazy.bytes", LoaderMode::Async);
  lazy->Start();
  ASSERT_TRUE(StepUntil([&] { return lazy->IsCompleted(); }));
  EXPECT_TRUE(lazy->IsError());
  EXPECT_TRUE(downloads->added.empty());
}

TEST_F(PackageLoaderTest, ASyncLoadTakesOverAPendingAsyncOpen) {
  WriteSources();
  BuildPackages();
  auto async = Take("common.bytes", LoaderMode::Async);
  async->Start();
  // A non-null AbortAsync means an open is under way, which is the state the Sync load has to
  // meet. Completion also ends the wait, in case the open was quicker.
  ASSERT_TRUE(StepUntil([&] { return async->AbortAsync() != nullptr || async->IsCompleted(); }, 5));
  auto sync = Take("common.bytes", LoaderMode::Sync);
  sync->Start();
  ASSERT_TRUE(sync->IsSuccess());
  ASSERT_TRUE(StepUntil([&] { return async->IsCompleted(); }));
  // The Async loader still completes, but flagged as abandoned, and both loaders hand out the same
  // bundle instead of opening the package twice.
  EXPECT_TRUE(async->IsAbandon());
  EXPECT_EQ(async->GetResultObject<kiln::AssetBundle>(), sync->GetResultObject<kiln::AssetBundle>());
}

TEST_F(PackageLoaderTest, ForceDisposeOfAPendingOpenClosesThePackage) {
  WriteSources();
  BuildPackages();
  // Counted after the build, so bundles that are already open at this point belong to the
  // baseline.
  const size_t open = kiln::AssetBundle::GetAllLoadedAssetBundles(engine).size();
  auto async = Take("common.bytes", LoaderMode::Async);
  async->Start();
  ASSERT_TRUE(StepUntil([&] { return async->AbortAsync() != nullptr || async->IsCompleted(); }, 5));
  ASSERT_FALSE(async->IsCompleted());
  async->ForceDispose();
  EXPECT_EQ(kiln::AssetBundle::GetAllLoadedAssetBundles(engine).size(), open);
  // The routine then finds no package and fails instead of using a closed one.
  ASSERT_TRUE(StepUntil([&] { return async->IsCompleted(); }));
  EXPECT_TRUE(async->IsError());
}

TEST_F(PackageLoaderTest, TheManifestLoadsOnceUnlessReloaded) {
  dir.Write("src/common/base.txt", "base");
  BuildPackages();
  auto* manifest = AssetBundleLoader::Manifest();
  ASSERT_NE(manifest, nullptr);
  EXPECT_TRUE(AssetBundleLoader::LoadManifest(false));
  EXPECT_EQ(AssetBundleLoader::Manifest(), manifest);
  // The file named "Android" holds the manifest. With it gone, the forced reload below has to
  // fail, which shows that it goes back to disk instead of reusing the manifest in memory.
  std::filesystem::remove(ResFolder() / "Android");
  vorn::AbstractLoader::ReleaseAll();
  EXPECT_FALSE(AssetBundleLoader::LoadManifest(true));
  EXPECT_TRUE(Logged(errors, "Load Manifest Failed"));
}

TEST_F(PackageLoaderTest, AnAsyncLoadWithoutTheModuleFailsAtOnce) {
  WriteSources();
  BuildPackages();
  // Destroyed at once and before the loader is taken, so no module is there to run the load. The
  // error must be set when Start returns, as the test steps no frames.
  engine.DestroyImmediate(&module->gameObject());
  auto loader = Take("common.bytes", LoaderMode::Async);
  loader->Start();
  EXPECT_TRUE(loader->IsError());  // never left waiting on routines that cannot run
  EXPECT_TRUE(Logged(errors, "no resource module for [common.bytes]."));
}

}  // namespace
}  // namespace vorn_test
