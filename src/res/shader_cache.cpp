/*
 * Finds shaders by name and keeps the results and the opened packages in one CacheState per
 * engine. LoadShaders opens a folder's package and either notes the paths its map lists or, when
 * there is no map template, loads the shaders straight away. LoadShader later turns a noted name
 * into a shader by going through OpenPackage again. The folders must therefore be read before
 * LoadShader can find a shader that only a package holds.
 */
#include "res/shader_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "core/vorn_conf.h"
#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/packages/asset_bundle.h"
#include "res/asset_bundle_loader.h"
#include "res/shader_map.h"
#include "kiln/text.h"

namespace vorn {
namespace {

struct CacheState {
  std::unordered_map<std::string, kiln::Ref<kiln::Shader>> shaders;
  // Filled together with shaderName2BundleName; LoadShader needs the name in both maps before it
  // opens a package.
  std::unordered_map<std::string, std::string> shaderName2Path;
  std::unordered_map<std::string, std::string> shaderName2BundleName;
  // One reference per opened package, by url.
  std::unordered_map<std::string, std::shared_ptr<AssetBundleLoader>> packages;
  kiln::Ref<kiln::Shader> hairShadowBlur;
  kiln::Ref<kiln::Shader> screenBlur;
};

CacheState& State() { return kiln::CurrentEngine().instances().GetOrCreate<CacheState>(); }

// The folder's package, opened now; null when it could not be.
kiln::AssetBundle* OpenPackage(const std::string& folder) {
  const std::string url = ShaderCache::PackageUrl(folder);
  auto loader = AssetBundleLoader::Loader(url, LoaderMode::Sync);
  if (!loader) return nullptr;
  (*loader)->Start();
  auto& held = State().packages;
  // A failed load gives its reference back at once and leaves no entry in packages, so a later
  // call tries again.
  if (!(*loader)->IsSuccess()) {
    (*loader)->Release();
    return nullptr;
  }
  // An entry already there is left alone by emplace. If the same loader comes back, the extra
  // reference is released; if a different one does, the old loader is released and the new one
  // takes its place. Either way one reference per url remains.
  auto [it, added] = held.emplace(url, *loader);
  // A package held already keeps only the first reference.
  if (!added) {
    if (it->second != *loader) {
      it->second->Release();
      it->second = *loader;
    } else {
      (*loader)->Release();
    }
  }
  return it->second->GetResultObject<kiln::AssetBundle>();
}

}  // namespace

// Lower case makes "Effects" and "effects" the same url, shaders/effects.bytes, and so one entry
// in packages.
std::string ShaderCache::PackageUrl(std::string_view bundleName) {
  return fmt::format("shaders/{}.bytes", kiln::ToLowerAscii(bundleName));
}

void ShaderCache::Initialize() {
  State().shaders.clear();
  // A copy: reading a folder may run code that changes the configuration.
  const std::vector<std::string> folders = VornConf::Instance().ShaderDirs;
  for (const auto& folder : folders)
    if (folder != kSkippedFolder) LoadShaders(folder);
  // Comes after the folders, since the lookup may need the paths they have just noted.
  LoadShader(HairGaussianBlurFlow);
  LoadShader(ScreenBlur);
}

void ShaderCache::LoadShaders(std::string_view bundleName) {
  const std::string folder = kiln::ToLowerAscii(bundleName);
  kiln::AssetBundle* bundle = OpenPackage(folder);
  if (!bundle) return;
  // Comes before the load of map.prefab, whose ShaderMap component needs a registered type.
  ShaderMap::RegisterType(bundle->engine().types());
  auto* map_template = bundle->LoadAsset<kiln::GameObject>(fmt::format("assets/hotres/shaders/{}/map.prefab", folder));
  if (!map_template) {
    // Every asset name can be tried, because AddShader stores nothing when the asset does not load
    // as a shader.
    for (const auto& name : bundle->GetAllAssetNames()) AddShader(name, *bundle);
    return;
  }
  const auto* map = map_template->GetComponent<ShaderMap>();
  if (!map) return;
  auto& state = State();
  // Unpaired entries of the longer list are ignored: 5 names and 4 paths give 4 entries. A name
  // noted by an earlier folder is replaced in both maps, so path and folder stay a pair.
  const size_t count = std::min(map->shaderNames.size(), map->shaderPaths.size());
  for (size_t i = 0; i < count; ++i) {
    state.shaderName2Path[map->shaderNames[i]] = map->shaderPaths[i];
    state.shaderName2BundleName[map->shaderNames[i]] = folder;
  }
}

kiln::Shader* ShaderCache::LoadShader(std::string_view shaderName) {
  auto& state = State();
  const std::string name(shaderName);
  // An entry whose reference is empty counts as a miss and is looked up again.
  if (auto it = state.shaders.find(name); it != state.shaders.end() && it->second) return it->second.get();
  if (kiln::Shader* known = kiln::Shader::Find(kiln::CurrentEngine(), name)) {
    state.shaders[name] = known;
    return known;
  }
  auto path = state.shaderName2Path.find(name);
  auto folder = state.shaderName2BundleName.find(name);
  if (path == state.shaderName2Path.end() || folder == state.shaderName2BundleName.end()) return nullptr;
  // Copies: AddShader may change the maps' owner state.
  const std::string asset = path->second;
  kiln::AssetBundle* bundle = OpenPackage(folder->second);
  if (!bundle) return nullptr;
  kiln::Shader* shader = AddShader(asset, *bundle);
  // Asked for under its map name: the next request finds it without the package.
  if (shader) state.shaders[name] = shader;
  return shader;
}

kiln::Shader* ShaderCache::AddShader(std::string_view assetName, kiln::AssetBundle& ab) {
  auto* shader = ab.LoadAsset<kiln::Shader>(assetName);
  if (!shader) return nullptr;
  auto& state = State();
  // Keyed by the shader's own name, not the asset name, because LoadShader is asked by shader
  // name.
  state.shaders[shader->name()] = shader;
  if (shader->name() == HairGaussianBlurFlow) state.hairShadowBlur = shader;
  else if (shader->name() == ScreenBlur) state.screenBlur = shader;
  return shader;
}

void ShaderCache::Clear() {
  auto& state = State();
  state.shaders.clear();
  state.shaderName2Path.clear();
  state.shaderName2BundleName.clear();
  state.hairShadowBlur = nullptr;
  state.screenBlur = nullptr;
  // Moved out first so the loop walks a local map; code reached from a Release could then use the
  // cache without disturbing the iteration. A moved-from map has no specified content, hence the
  // clear.
  auto packages = std::move(state.packages);
  state.packages.clear();
  for (auto& [url, loader] : packages) loader->Release();
}

kiln::Shader* ShaderCache::HairShadowBlurShader() { return State().hairShadowBlur.get(); }
kiln::Shader* ShaderCache::ScreenBlurShader() { return State().screenBlur.get(); }
size_t ShaderCache::HeldPackageCount() { return State().packages.size(); }

}  // namespace vorn
