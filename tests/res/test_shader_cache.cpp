/*
 * Checks how the shader cache finds shaders by name and how many references it keeps on the
 * packages they come from. The tests build real packages from sources written under the fixture's
 * directory, have the cache read folders directly or through VornConf's ShaderDirs, then compare
 * lookups with the loaders' reference counts. A folder with a map prefab registers name and path
 * pairs and loads a shader on first request, while a folder without one registers its shaders at
 * once. The cache is reached through static calls, so its state lasts until Clear or a resource
 * layer reset.
 */
#include "res/shader_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kiln/assets/shader.h"
#include "kiln/packages/asset_bundle.h"
#include "lbind/lbind.h"
#include "res/asset_bundle_loader.h"
#include "res/res_manager.h"
#include "res/res_module.h"
#include "res/wrap_res_cache.h"
#include "res/wrap_shader_cache.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

// Paths inside the built package, not on disk: Build puts "assets/hotres" before the path below
// src, so src/shaders/common/glow.shader becomes this one. They must stay in step with
// WriteShaderFolders, or the default map points at nothing.
constexpr const char* kGlowPath = "assets/hotres/shaders/common/glow.shader";
constexpr const char* kHairPath = "assets/hotres/shaders/common/hair.shader";

class ShaderCacheTest : public ResModuleFixture {
 protected:
  // A file stream does not create directories, so the parents are made first. The stream is a
  // temporary that closes at the end of its statement, which puts the whole text on disk before
  // Build reads it.
  void Write(const std::string& relative, const std::string& text) {
    const auto path = dir / "src" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The name is pasted in unescaped, so it must hold no quote or backslash.
  static std::string ShaderFile(const std::string& name) { return R"({"name": ")" + name + R"("})"; }
  // The properties are pasted in as JSON text rather than built from lists, which lets a test
  // supply lists of unequal length or of the wrong type.
  static std::string MapFile(const std::string& properties) {
    return R"({"name": "map", "components": [{"type": "ShaderMap", "properties": )" + properties + "}]}";
  }

  // "common" has a map (with "Alias/Glow" as a second name of the glow
  // shader), "plain" has none, "beauty" holds a shader of its own.
  void WriteShaderFolders(const std::string& commonMap) {
    Write("shaders/common/glow.shader", ShaderFile("Custom/Glow"));
    Write("shaders/common/hair.shader", ShaderFile(std::string(vorn::ShaderCache::HairGaussianBlurFlow)));
    Write("shaders/common/map.prefab", MapFile(commonMap));
    Write("shaders/plain/a.shader", ShaderFile("Plain/A"));
    Write("shaders/plain/screen.shader", ShaderFile(std::string(vorn::ShaderCache::ScreenBlur)));
    Write("shaders/plain/notes.txt", "not a shader");
    Write("shaders/beauty/c.shader", ShaderFile("Beauty/C"));
  }
  // The order matters: the manifest is loaded after the build so that lookups see the packages
  // just written.
  void BuildShaderPackages(const std::string& commonMap = DefaultMap()) {
    WriteShaderFolders(commonMap);
    vorn::pack::Build({dir / "src", ResFolder(), "Android", "assets/hotres"});
    ASSERT_TRUE(vorn::AssetBundleLoader::LoadManifest(true));
  }
  // Names and paths pair up by index: entries 0 and 1 both lead to the glow shader, entry 2 to the
  // hair shader.
  static std::string DefaultMap() {
    return std::string(R"({"shaderNames": ["Custom/Glow", "Alias/Glow", ")") +
           std::string(vorn::ShaderCache::HairGaussianBlurFlow) + R"("], "shaderPaths": [")" + kGlowPath +
           R"(", ")" + kGlowPath + R"(", ")" + kHairPath + R"("]})";
  }

  // References on a shader package's loader; 0 when none is cached.
  static int PackageRefs(const std::string& folder) {
    // The package URL and the asset type together pick the loader, so both must match what the
    // cache itself asks for.
    auto loader = vorn::AbstractLoader::GetCacheLoader<vorn::AssetBundleLoader>(vorn::ShaderCache::PackageUrl(folder),
                                                                                 typeid(kiln::AssetBundle));
    return loader ? loader->RefCount() : 0;
  }
};

TEST_F(ShaderCacheTest, InitializeReadsConfiguredFoldersExceptBeautyAndLoadsTheBlurShaders) {
  BuildShaderPackages();
  // Must be set before Initialize, which takes its folders from here.
  vorn::VornConf::Instance().ShaderDirs = {"Common", "Plain", "Beauty"};
  vorn::ShaderCache::Initialize();

  // A folder without a map registers every shader it holds at once.
  EXPECT_EQ(PackageRefs("plain"), 1);
  ASSERT_NE(vorn::ShaderCache::LoadShader("Plain/A"), nullptr);
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Plain/A")->name(), "Plain/A");
  // The beauty package was built and does hold this shader, so a null result shows that the folder
  // was skipped, not that it was absent.
  EXPECT_EQ(PackageRefs("beauty"), 0);
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Beauty/C"), nullptr);

  // The two blur shaders arrive by different routes: the hair one through the map in "common", the
  // screen one from "plain", which has no map.
  ASSERT_NE(vorn::ShaderCache::HairShadowBlurShader(), nullptr);
  EXPECT_EQ(vorn::ShaderCache::HairShadowBlurShader()->name(), vorn::ShaderCache::HairGaussianBlurFlow);
  ASSERT_NE(vorn::ShaderCache::ScreenBlurShader(), nullptr);
  EXPECT_EQ(vorn::ShaderCache::ScreenBlurShader()->name(), vorn::ShaderCache::ScreenBlur);
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 2u);
}

// The skip compares case: "Beauty" in the list above is left out, while "BEAUTY" is read and still
// reaches the same lower-case package.
TEST_F(ShaderCacheTest, OnlyTheExactNameBeautyIsSkipped) {
  BuildShaderPackages();
  vorn::VornConf::Instance().ShaderDirs = {"BEAUTY"};
  vorn::ShaderCache::Initialize();
  ASSERT_NE(vorn::ShaderCache::LoadShader("Beauty/C"), nullptr);
  EXPECT_EQ(PackageRefs("beauty"), 1);
}

TEST_F(ShaderCacheTest, MappedShadersLoadOnFirstRequestUnderEitherNameWithOnePackageReference) {
  BuildShaderPackages();
  vorn::ShaderCache::LoadShaders("Common");
  // A map registers names only.
  EXPECT_EQ(kiln::Shader::Find(engine, "Custom/Glow"), nullptr);
  EXPECT_EQ(PackageRefs("common"), 1);

  // The alias is asked for first, so the load itself goes through the second name. The shader
  // keeps the name from its own file, not the one in the map.
  kiln::Shader* by_alias = vorn::ShaderCache::LoadShader("Alias/Glow");
  ASSERT_NE(by_alias, nullptr);
  EXPECT_EQ(by_alias->name(), "Custom/Glow");
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Custom/Glow"), by_alias);
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Alias/Glow"), by_alias);
  // Reading the folder again and more lookups keep the single reference.
  vorn::ShaderCache::LoadShaders("common");
  EXPECT_NE(vorn::ShaderCache::LoadShader(vorn::ShaderCache::HairGaussianBlurFlow), nullptr);
  // Two reads of the folder, spelled with different case, and two loaded shaders still add up to
  // one reference.
  EXPECT_EQ(PackageRefs("common"), 1);
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 1u);
}

TEST_F(ShaderCacheTest, EngineShadersAndUnknownNamesOpenNoPackage) {
  BuildShaderPackages();
  kiln::Shaders(engine).AddBuiltin("Builtin/Plain");
  vorn::ShaderCache::LoadShaders("common");
  // Taken before the lookups, so that the later comparison shows only what they added.
  const int refs = PackageRefs("common");

  kiln::Shader* builtin = vorn::ShaderCache::LoadShader("Builtin/Plain");
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(builtin, kiln::Shader::Find(engine, "Builtin/Plain"));
  // Unknown and empty names give null, and neither may open a package while searching.
  EXPECT_EQ(vorn::ShaderCache::LoadShader("No/Such Shader"), nullptr);
  EXPECT_EQ(vorn::ShaderCache::LoadShader(""), nullptr);
  EXPECT_EQ(PackageRefs("common"), refs);
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 1u);
}

TEST_F(ShaderCacheTest, ClearForgetsMapsBlurShadersAndGivesThePackagesBack) {
  BuildShaderPackages();
  vorn::VornConf::Instance().ShaderDirs = {"common", "plain"};
  vorn::ShaderCache::Initialize();
  // Loads a mapped shader first, so that Clear has to give back a package that was really used.
  ASSERT_NE(vorn::ShaderCache::LoadShader("Alias/Glow"), nullptr);
  ASSERT_EQ(PackageRefs("common"), 1);

  vorn::ShaderCache::Clear();
  EXPECT_EQ(vorn::ShaderCache::HairShadowBlurShader(), nullptr);
  EXPECT_EQ(vorn::ShaderCache::ScreenBlurShader(), nullptr);
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 0u);
  EXPECT_EQ(PackageRefs("common"), 0);
  EXPECT_EQ(PackageRefs("plain"), 0);
  // The map name is forgotten; the engine's own lookup still finds the
  // loaded shader by its real name while its package stays open.
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Alias/Glow"), nullptr);

  // A cleared cache can be filled again, and the package reference is taken once more from zero.
  vorn::ShaderCache::LoadShaders("common");
  EXPECT_NE(vorn::ShaderCache::LoadShader("Alias/Glow"), nullptr);
  EXPECT_EQ(PackageRefs("common"), 1);
}

TEST_F(ShaderCacheTest, TheResourceLayerResetClearsTheCache) {
  BuildShaderPackages();
  vorn::ShaderCache::LoadShaders("common");
  ASSERT_NE(vorn::ShaderCache::LoadShader("Alias/Glow"), nullptr);
  // No direct Clear here: the reset alone must drop both the map names and the held packages.
  vorn::ResModule::Reset();
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 0u);
  EXPECT_EQ(vorn::ShaderCache::LoadShader("Alias/Glow"), nullptr);
}

// Maps a package build could never make, and folders that are not there:
// nothing is found, nothing crashes, and no reference is left behind for a
// package that failed.
TEST_F(ShaderCacheTest, BrokenMapsAndMissingFoldersGiveNone) {
  // One map and one lookup: `name` is requested after the map is read, and `found` says whether a
  // shader must come back.
  struct Row {
    const char* what;
    std::string map;
    const char* name;
    bool found;
  };
  const std::vector<Row> rows = {
      {"names longer than paths", R"({"shaderNames": ["Custom/Glow", "Extra"], "shaderPaths": [")" +
                                      std::string(kGlowPath) + R"("]})",
       "Extra", false},
      {"pairs before the mismatch still count", R"({"shaderNames": ["Custom/Glow", "Extra"], "shaderPaths": [")" +
                                                    std::string(kGlowPath) + R"("]})",
       "Custom/Glow", true},
      {"a path to no asset", R"({"shaderNames": ["Custom/Glow"], "shaderPaths": ["assets/none.shader"]})",
       "Custom/Glow", false},
      {"a path to an asset that is not a shader",
       R"({"shaderNames": ["Custom/Glow"], "shaderPaths": ["assets/hotres/shaders/common/map.prefab"]})",
       "Custom/Glow", false},
      {"a path escaping the package", R"({"shaderNames": ["Custom/Glow"], "shaderPaths": ["../../etc/passwd"]})",
       "Custom/Glow", false},
      {"names that are not text", R"({"shaderNames": [1, null], "shaderPaths": ["a", "b"]})", "1", false},
      {"a list that is not a list", R"({"shaderNames": "Custom/Glow", "shaderPaths": [")" + std::string(kGlowPath) +
                                        R"("]})",
       "Custom/Glow", false},
      {"a name with a NUL", std::string(R"({"shaderNames": ["Custom/Glow\u0000x"], "shaderPaths": [")") +
                                kGlowPath + R"("]})",
       "Custom/Glow", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // References are given back before the loaders are released, and both happen before the
    // rebuild. The second row really loads "Custom/Glow"; if its package stayed open, the engine's
    // own lookup would still find that shader and the third row would wrongly succeed.
    vorn::ShaderCache::Clear();
    vorn::AbstractLoader::ReleaseAll();
    std::filesystem::remove_all(dir / "src");
    BuildShaderPackages(row.map);
    vorn::ShaderCache::LoadShaders("common");
    EXPECT_EQ(vorn::ShaderCache::LoadShader(row.name) != nullptr, row.found);
  }

  // Starts from no held packages, so the count of zero below speaks for these three folder names
  // alone.
  vorn::ShaderCache::Clear();
  vorn::ShaderCache::LoadShaders("missing");
  vorn::ShaderCache::LoadShaders("../../outside");
  vorn::ShaderCache::LoadShaders("");
  EXPECT_EQ(vorn::ShaderCache::HeldPackageCount(), 0u);
  EXPECT_EQ(PackageRefs("missing"), 0);
}

TEST_F(ShaderCacheTest, ScriptsReachTheCache) {
  BuildShaderPackages();
  lbind::State lua;
  vorn::RegisterShaderCache(lua);
  // A failed assert raises a Lua error, which makes DoString report failure, so the single check
  // covers the whole script.
  ASSERT_TRUE(lua.DoString(R"(
    ShaderCache.LoadShaders("common")
    assert(ShaderCache.LoadShader("Alias/Glow") ~= nil)
    assert(ShaderCache.LoadShader("No/Such") == nil)
    ShaderCache.Clear()
    assert(ShaderCache.LoadShader("Alias/Glow") == nil)
    ShaderCache.Initialize()
  )",
                           "=test"));
}

TEST_F(ShaderCacheTest, TheResourceManagerPreloadsTheShaders) {
  BuildShaderPackages();
  vorn::VornConf::Instance().ShaderDirs = {"Plain"};
  lbind::State lua;
  vorn::RegisterResManager(lua);
  ASSERT_TRUE(lua.DoString("ResManager.PreloadShaders()", "=test"));
  EXPECT_NE(vorn::ShaderCache::LoadShader("Plain/A"), nullptr);
  EXPECT_EQ(PackageRefs("plain"), 1);
  // Called from C++ this time, on top of the script's preload, to show that repeating it does not
  // add a reference.
  vorn::ResManager::PreloadShaders();
  EXPECT_EQ(PackageRefs("plain"), 1) << "read afresh, still one reference";
}

}  // namespace
}  // namespace vorn_test
