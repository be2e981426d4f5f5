/*
 * Loads single assets (AssetLoader) and lists of assets (AssetsLoader) out of one built package
 * and checks what they share. An asset loader holds a reference on the package's loader and gives
 * it back on Release, so that count follows the number of live asset loaders. The tests also pin
 * down how the requested type filters the results, and when disposing a loader destroys the asset
 * itself. The package is built in the fixture's constructor, so a test starts with it on disk.
 */
#include "res/asset_loaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/assets/text_asset.h"
#include "kiln/assets/texture.h"
#include "kiln/assets/sprite.h"
#include "kiln/game_object.h"
#include "kiln/packages/asset_bundle.h"
#include "res/asset_bundle_loader.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using vorn::AssetLoader;
using vorn::AssetsLoader;
using vorn::LoaderMode;

// "ui/icons" holds two text files, a picture with two sprites and a template.
class AssetLoaderTest : public ResModuleFixture {
 protected:
  // The picture object is needed just long enough to be encoded; its PNG bytes become a source
  // file and the object is destroyed.
  AssetLoaderTest() {
    auto& picture = engine.CreateObject<kiln::Texture2D>("png", 8, 8);
    auto png = picture.EncodeToPNG();
    engine.DestroyImmediate(&picture);
    dir.Write("src/ui/icons/a.txt", "a");
    dir.Write("src/ui/icons/b.txt", "b");
    dir.Write("src/ui/icons/sheet.png", std::string(png.begin(), png.end()));
    // The rects are x, y, width, height and split the 8 by 8 picture into halves: "left" covers x
    // 0 to 4, "right" x 4 to 8.
    dir.Write("src/ui/icons/package.json", R"({"assets": {"sheet.png": {"options": {"sprites": [
        {"name": "left", "rect": [0, 0, 4, 8]}, {"name": "right", "rect": [4, 0, 4, 8]}]}}}})");
    dir.Write("src/ui/icons/panel.prefab", R"({"name": "panel"})");
    BuildPackages();
  }
  template <class L>
  std::shared_ptr<L> Load(const std::string& url, std::type_index type, LoaderMode mode, bool singleFile = false) {
    auto loader = L::Loader(url, type, mode);
    EXPECT_TRUE(loader) << url;
    // Set before Start, because a Sync load does its work there. `if constexpr` keeps this access
    // out of the AssetLoader instantiation.
    if constexpr (std::is_same_v<L, AssetsLoader>) (*loader)->IsSingleFile = singleFile;
    (*loader)->Start();
    EXPECT_TRUE(StepUntil([&] { return (*loader)->IsCompleted(); })) << url;
    return *loader;
  }
  std::shared_ptr<vorn::AssetBundleLoader> Package() {
    return vorn::AbstractLoader::GetCacheLoader<vorn::AssetBundleLoader>("ui/icons.bytes", typeid(kiln::AssetBundle));
  }
};

const LoaderMode kModes[] = {LoaderMode::Sync, LoaderMode::Async};

TEST_F(AssetLoaderTest, AssetsOfOnePackageShareItsLoader) {
  for (LoaderMode mode : kModes) {
    auto a = Load<AssetLoader>("ui/icons/a.txt", typeid(kiln::TextAsset), mode);
    auto b = Load<AssetLoader>("ui/icons/b.txt", typeid(kiln::TextAsset), mode);
    ASSERT_TRUE(a->IsSuccess() && b->IsSuccess());
    EXPECT_EQ(a->GetResultObject<kiln::TextAsset>()->text(), "a");
    ASSERT_TRUE(Package());
    // One reference per asset loader makes 2; each Release(true) below takes one off.
    EXPECT_EQ(Package()->RefCount(), 2);
    a->Release(true);
    EXPECT_EQ(Package()->RefCount(), 1);
    b->Release(true);
    EXPECT_EQ(Package()->RefCount(), 0);
    ReleaseAllLoaders();
  }
}

TEST_F(AssetLoaderTest, AMissingAssetFailsOneAndGivesAllAnEmptyList) {
  for (LoaderMode mode : kModes) {
    // The file exists but is a text asset, so asking for a texture is an error. The list form
    // below instead succeeds with an empty list and a warning.
    auto one = Load<AssetLoader>("ui/icons/a.txt", typeid(kiln::Texture2D), mode);
    EXPECT_TRUE(one->IsError());
    warnings.clear();
    auto all = Load<AssetsLoader>("ui/icons/missing.txt", typeid(kiln::TextAsset), mode, true);
    ASSERT_TRUE(all->IsSuccess());
    ASSERT_TRUE(all->GetResultObjects<kiln::Object>());
    EXPECT_TRUE(all->GetResultObjects<kiln::Object>()->empty());
    EXPECT_TRUE(Logged(warnings, "ui/icons/missing.txt"));
    ReleaseAllLoaders();
  }
}

TEST_F(AssetLoaderTest, AllAssetsKeepExactlyTheTypeAskedFor) {
  for (LoaderMode mode : kModes) {
    // Without IsSingleFile the url only picks the package: asking for "a.txt" returns "b.txt" as
    // well, hence 2. With it, the sprites further down come from "sheet.png" alone.
    auto texts = Load<AssetsLoader>("ui/icons/a.txt", typeid(kiln::TextAsset), mode);
    ASSERT_TRUE(texts->IsSuccess());
    EXPECT_EQ(texts->GetResultObjects<kiln::TextAsset>()->size(), 2u);
    // Texture2D derives from Texture: asked for the base, none is kept.
    auto base = Load<AssetsLoader>("ui/icons/sheet.png", typeid(kiln::Texture), mode);
    EXPECT_TRUE(base->GetResultObjects<kiln::Object>()->empty());
    auto sprites = Load<AssetsLoader>("ui/icons/sheet.png", typeid(kiln::Sprite), mode, true);
    EXPECT_EQ(sprites->GetResultObjects<kiln::Sprite>()->size(), 2u);
    ReleaseAllLoaders();
  }
}

TEST_F(AssetLoaderTest, DisposingUnloadsSingleAssetsOnlyWhenNoLoaderStillHandsThemOut) {
  auto texture = Load<AssetLoader>("ui/icons/sheet.png", typeid(kiln::Texture2D), LoaderMode::Sync);
  auto asBase = Load<AssetLoader>("ui/icons/sheet.png", typeid(kiln::Texture), LoaderMode::Sync);
  // A Ref turns false once its object is destroyed, so it can watch the asset after the loaders
  // let go. Unlike the list loader, AssetLoader accepts the base type, and so both loaders hand
  // out this same object.
  kiln::Ref<kiln::Object> picture = texture->ResultObject().object();
  ASSERT_TRUE(picture);
  EXPECT_EQ(asBase->ResultObject().object(), picture.get());
  texture->Release(true);
  EXPECT_TRUE(picture);  // still handed out by the second loader
  asBase->Release(true);
  EXPECT_FALSE(picture);

  auto panel = Load<AssetLoader>("ui/icons/panel.prefab", typeid(kiln::GameObject), LoaderMode::Sync);
  kiln::Ref<kiln::Object> made = panel->ResultObject().object();
  ASSERT_TRUE(made);
  panel->Release(true);
  EXPECT_TRUE(made);  // templates go with their package
}

TEST_F(AssetLoaderTest, ALazyPackageFailsASyncAssetLoadAndLeavesTheDownload) {
  ReleaseAllLoaders();
  WriteManifest({{{"name", "lazy.bytes"}, {"hash", ""}, {"dependencies", nlohmann::json::array()},
                  {"allDependencies", nlohmann::json::array()}}});
  MarkLazy("lazy.bytes", R"({"res": "lazy.bytes", "md5": "abc", "size": 5})");
  auto loader = Load<AssetLoader>("lazy", typeid(kiln::TextAsset), LoaderMode::Sync);
  EXPECT_TRUE(loader->IsError());
  // The load has already failed, yet its request for the package stays with the downloader.
  EXPECT_EQ(downloads->added.size(), 1u);
}

}  // namespace
}  // namespace vorn_test
