/*
 * Checks the static loading calls of ResManager and ResCache against two small packages built in a
 * temporary folder. A test makes a request and steps the engine until the callback has been
 * recorded; requests with an empty path are answered within the call, so they are checked without
 * a step. Loaders, pooled records and stored preferences are static state shared between tests.
 * Tests that change package files or lazy marks therefore rebuild and clear before each case.
 */
#include "res/res_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeindex>

#include "core/string_mapping_data.h"
#include "kiln/assets/text_asset.h"
#include "kiln/packages/asset_bundle.h"
#include "res/abstract_loaded.h"
#include "res/texture_loadeds.h"
#include "res/ui_loadeds.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::ResCache;
using vorn::ResManager;

class ResManagerTest : public ResCacheFixture {
 protected:
  ResManagerTest() {
    // "ui/deps" needs "ui/base".
    dir.Write("src/ui/base/b.txt", "b");
    dir.Write("src/ui/deps/a.txt", "a");
    // Dependencies are declared by package file name, so the folder ui/base appears here as
    // ui/base.bytes.
    dir.Write("src/ui/deps/package.json", R"({"dependencies": ["ui/base.bytes"]})");
    Rebuild();
  }
  // The manifest's package stays open until the loaders are released.
  void Rebuild() {
    vorn::AbstractLoader::ReleaseAll();
    BuildPackages();
  }
  // Every record of the class made so far is back in its pool.
  static bool Balanced(std::type_index recordClass) {
    // Counter gives the records made of the class and FreeCount those waiting in its pool, so
    // equality means none is still in use. Two zeros also count as balanced.
    return AbstractLoaded::FreeCount(recordClass) == static_cast<size_t>(AbstractLoaded::Counter(recordClass));
  }
};

TEST_F(ResManagerTest, PathsWithoutALoaderFailTheRequestAndReturnItsRecord) {
  struct Row {
    const char* what;
    std::function<void(Callbacks&)> request;
    std::type_index record;
  };
  auto& sprite = SpriteWidget();
  // The record column names the class whose pool is checked: the ResCache calls use records of
  // their own kind, the two ResManager calls the base class.
  const Row rows[] = {
      {"empty sprite path",
       [&](Callbacks& cb) { ResCache::SetUISpriteAsync(&sprite, "", "star", cb.Delegate(), true, 0, 0, 0, 1, false); },
       typeid(vorn::UISpriteLoaded)},
      {"empty texture path",
       [&](Callbacks& cb) { ResCache::LoadTextureAsync(&sprite.gameObject(), "", cb.Delegate()); },
       typeid(vorn::TextureLoaded)},
      {"empty package url", [&](Callbacks& cb) { ResManager::TryLoadRes("", cb.Delegate(), false); },
       typeid(AbstractLoaded)},
      {"empty resource path", [&](Callbacks& cb) { ResManager::TryLoadAsset("", cb.Delegate(), true); },
       typeid(AbstractLoaded)},
  };
  for (const Row& row : rows) {
    Callbacks cb;
    // No step follows the request, so the checks below pass only if the callback ran inside the
    // call.
    row.request(cb);
    ASSERT_EQ(cb.calls.size(), 1u) << row.what << ": called back at once";
    EXPECT_FALSE(cb.calls[0].success) << row.what;
    EXPECT_EQ(cb.calls[0].loader, nullptr) << row.what;
    EXPECT_TRUE(Balanced(row.record)) << row.what;
  }
  // An unknown string id is the empty path; a synchronous setter has no
  // callback, but its record must still come back.
  ResCache::SetUISprite(&sprite, 99999, -1);
  // The widget also served the failed asynchronous request in the table, so this covers both ways
  // of setting a sprite.
  EXPECT_EQ(sprite.atlas(), nullptr);
  EXPECT_TRUE(Balanced(typeid(vorn::UISpriteLoaded)));
  EXPECT_EQ(ResCache::LoadTexture(&sprite.gameObject(), ""), nullptr);
  EXPECT_TRUE(Balanced(typeid(vorn::TextureLoaded)));
  EXPECT_EQ(ResManager::LoadAsset<kiln::Texture>(""), nullptr);
  // A default string_view has a null data pointer as well as no length, which the literal "" above
  // does not cover.
  EXPECT_EQ(ResManager::LoadAsset(std::string_view{}, typeid(kiln::Texture)), nullptr);
}

TEST_F(ResManagerTest, AnUnmappedPathFailsThroughItsLoader) {
  Callbacks cb;
  // The path is not empty but belongs to no package built here. The answer comes from a loader, so
  // the test steps until it arrives.
  ResCache::LoadTextureAsync(&engine.CreateGameObject("holder"), "nowhere/thing.png", cb.Delegate());
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  EXPECT_FALSE(cb.calls[0].success);
  EXPECT_TRUE(Balanced(typeid(vorn::TextureLoaded)));
}

TEST_F(ResManagerTest, TryLoadResHandsOverThePackageAndGivesItsReferenceBack) {
  Callbacks cb;
  ResManager::TryLoadRes("ui/deps.bytes", cb.Delegate(), false);
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  ASSERT_TRUE(cb.calls[0].success);
  EXPECT_NE(dynamic_cast<kiln::AssetBundle*>(cb.calls[0].obj), nullptr);
  EXPECT_EQ(cb.calls[0].path, "ui/deps.bytes");
  // Looked up after the callback has run. A count of 0 shows that the request held the package
  // only for the hand-over.
  auto package = Package("ui/deps.bytes");
  ASSERT_NE(package, nullptr) << "it stays cached among the unused loaders";
  EXPECT_EQ(cb.calls[0].loader, package);
  EXPECT_EQ(package->RefCount(), 0);

  Callbacks byPath;
  // The reported path is that of the package and not of the asset: ui/base/b.txt comes back as
  // ui/base.bytes.
  ResManager::TryLoadAsset("ui/base/b.txt", byPath.Delegate(), false);
  ASSERT_TRUE(StepUntil([&] { return !byPath.calls.empty(); }));
  EXPECT_TRUE(byPath.calls[0].success);
  EXPECT_EQ(byPath.calls[0].path, "ui/base.bytes");
}

TEST_F(ResManagerTest, LoadAssetWithoutARecordReturnsTheAssetOfThatClass) {
  auto* text = ResManager::LoadAsset<kiln::TextAsset>("ui/deps/a.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "a");
  // The asset exists but is text, so asking for a texture gives null and not a pointer of the
  // wrong type.
  EXPECT_EQ(ResManager::LoadAsset<kiln::Texture>("ui/deps/a.txt"), nullptr);
}

TEST_F(ResManagerTest, LocalityOfPackagesAndTheirDependencies) {
  struct Row {
    const char* what;
    std::function<void()> arrange;
    const char* url;
    bool withDependencies;
    bool onlyThePackage;
  };
  // The two flags are the answers of IsLocalRes without and with its second argument. When just
  // ui/base.bytes is marked or missing, ui/deps.bytes is not local together with its dependencies,
  // but is local on its own.
  const Row rows[] = {
      {"empty url", [] {}, "", false, false},
      {"on the device", [] {}, "ui/deps.bytes", true, true},
      {"no such package", [] {}, "ui/none.bytes", false, false},
      {"marked for lazy download", [&] { MarkLazy("ui/deps.bytes", "{}"); }, "ui/deps.bytes", false, false},
      {"a dependency marked", [&] { MarkLazy("ui/base.bytes", "{}"); }, "ui/deps.bytes", false, true},
      {"a dependency file missing", [&] { std::filesystem::remove(ResFolder() / "ui/base.bytes"); },
       "ui/deps.bytes", false, true},
  };
  for (const Row& row : rows) {
    // Rebuilding brings back a file that an earlier row removed, and DeleteAll drops the lazy
    // marks. Both must come before arrange, or they would undo the state the row sets up.
    Rebuild();
    vorn::StreamPrefs::Instance().DeleteAll();
    row.arrange();
    EXPECT_EQ(ResManager::IsLocalRes(row.url), row.withDependencies) << row.what;
    EXPECT_EQ(ResManager::IsLocalRes(row.url, true), row.onlyThePackage) << row.what;
  }
  Rebuild();
  vorn::StreamPrefs::Instance().DeleteAll();
  EXPECT_TRUE(ResManager::IsLocalAsset("ui/deps/a.txt"));
  EXPECT_FALSE(ResManager::IsLocalAsset(""));
  // An empty list has no member that could fail, so it counts as local, while the empty path above
  // does not.
  EXPECT_TRUE(ResManager::IsLocalAssets({}));
  EXPECT_TRUE(ResManager::IsLocalAssets({"ui/deps/a.txt"}));
  MarkLazy("ui/base.bytes", "{}");
  EXPECT_FALSE(ResManager::IsLocalAssets({"ui/deps/a.txt"})) << "the dependency is expanded and tested too";
}

}  // namespace
}  // namespace vorn_test
