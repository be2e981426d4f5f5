#pragma once
// The resource module's engine with the toolkit's types and the resource
// cache wired in: real packages built at test time (two atlas templates, a
// picture, an object template), the built-in loading indicator, and widgets
// to fill.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kiln/assets/shader.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages_fixture.h"
#include "quarl/quarl_types.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/abstract_loader.h"
#include "res/asset_bundle_loader.h"
#include "res/asset_loaders.h"
#include "res/release_on_destroy.h"
#include "res/res_cache.h"
#include "res/res_wiring.h"
#include "res/sprite_atlas.h"
#include "res_module_fixture.h"

namespace vorn_test {

inline std::string AtlasTemplate(const std::string& name, const std::string& sprite) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIAtlas", "properties": {"sprites": [{"name": ")" +
         sprite + R"(", "x": 0, "y": 0, "width": 4, "height": 4}]}}]})";
}

class ResCacheFixture : public ResModuleFixture {
 protected:
  static constexpr const char* kIcons = "ui/atlas/icons.prefab";    // package ui/atlas.bytes
  static constexpr const char* kBadges = "ui/badges/badges.prefab";  // package ui/badges.bytes
  static constexpr const char* kPicture = "ui/pics/pic.png";         // package ui/pics.bytes
  static constexpr const char* kBox = "ui/things/box.prefab";        // package ui/things.bytes
  static constexpr const char* kGlow = "ui/mats/glow.mat";           // package ui/mats.bytes
  static constexpr const char* kBeep = "ui/sounds/beep.wav";         // package ui/sounds.bytes
  static constexpr const char* kQuad = "ui/meshes/quad.mesh";        // package ui/meshes.bytes

  ResCacheFixture() {
    quarl::RegisterQuarlTypes(engine.types());
    vorn::WireResCache();
    dir.Write("src/ui/atlas/icons.prefab", AtlasTemplate("icons", "star"));
    dir.Write("src/ui/badges/badges.prefab", AtlasTemplate("badges", "medal"));
    dir.Write("src/ui/pics/pic.png", packages_fixture::Png(engine, 4, 4));
    dir.Write("src/ui/mats/glow.mat", R"({"shader": "Custom/Glow", "renderQueue": 3000})");
    dir.Write("src/ui/sounds/beep.wav", packages_fixture::Wav(1, 8000, 80));
    dir.Write("src/ui/meshes/quad.mesh", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})");
    dir.Write("src/ui/things/box.prefab", R"({"name": "box", "layer": 3})");
    dir.Write("pkg/Resources/DefaultRes/loading.prefab",
              R"({"name": "loading", "components": [{"type": "UISprite", "properties": {}}]})");
    BuildPackages();
  }

  // Adds the package ui/world.bytes with a multi-atlas template ("ui/world/trees.prefab") whose one atlas has
  // a material and the sprite "oak", and builds the packages again.
  void BuildWorldAtlas() {
    kiln::Shaders(engine).AddBuiltin(std::string(vorn::SpriteAtlas::kGeometryShader));
    dir.Write("src/ui/world/oak.png", packages_fixture::Png(engine, 4, 4));
    dir.Write("src/ui/world/package.json",
              R"({"assets": {"oak.png": {"type": "Sprite", "name": "assets/ui/world/oak.png",
                                          "options": {"rect": [0, 0, 4, 4]}}}})");
    dir.Write("src/ui/world/base.mat", R"({"shader": "Custom/Glow", "renderQueue": 3000})");
    dir.Write("src/ui/world/trees.prefab", R"({"name": "trees", "components": [{"type": "MulSpriteAtlas",
      "properties": {"mAtlases": [{"material": {"$asset": "assets/ui/world/base.mat", "$type": "Material"},
                                   "mSprites": [{"$asset": "assets/ui/world/oak.png", "$type": "Sprite"}]}]}}]})");
    BuildPackages();
  }

  quarl::UISprite& SpriteWidget(const std::string& name = "icon") {
    return engine.CreateGameObject(name).AddComponent<quarl::UISprite>();
  }
  quarl::UITexture& TextureWidget(const std::string& name = "picture") {
    return engine.CreateGameObject(name).AddComponent<quarl::UITexture>();
  }

  // The cached package loader of a package url, or null.
  std::shared_ptr<vorn::AssetBundleLoader> Package(const std::string& abUrl) {
    return vorn::AbstractLoader::GetCacheLoader<vorn::AssetBundleLoader>(abUrl, typeid(kiln::AssetBundle));
  }
  // The cached asset loader of a path, or null.
  std::shared_ptr<vorn::AssetLoader> Asset(const std::string& path, std::type_index type = typeid(kiln::GameObject)) {
    return vorn::AbstractLoader::GetCacheLoader<vorn::AssetLoader>(path, type);
  }
  // Opens a package ahead, holding one reference, so assets of it load
  // sooner than those of a closed one.
  std::shared_ptr<vorn::AssetBundleLoader> OpenPackage(const std::string& abUrl) {
    auto loader = vorn::AssetBundleLoader::Loader(abUrl, vorn::LoaderMode::Sync);
    EXPECT_TRUE(loader);
    (*loader)->Start();
    EXPECT_TRUE((*loader)->IsSuccess()) << abUrl;
    return *loader;
  }
};

// A callback that writes down what it was handed.
struct Callbacks {
  struct Call {
    bool success;
    kiln::Object* obj;
    std::shared_ptr<vorn::AbstractLoader> loader;
    std::string path;
  };
  std::vector<Call> calls;
  vorn::LoadDelegate Delegate() {
    return [this](bool success, kiln::Object* obj, const std::shared_ptr<vorn::AbstractLoader>& loader,
                  const std::string& path) { calls.push_back({success, obj, loader, path}); };
  }
};

}  // namespace vorn_test
