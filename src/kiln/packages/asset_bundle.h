#pragma once
// Asset packages: zip files holding asset files and "index.json" (see
// package_index.h). Assets are decoded on first load and the same object is
// returned after that, until the package is unloaded.
//
// Opening a package whose name is already open is refused with the engine's
// error. Damaged archives, a missing or malformed index, an index naming a
// missing file or an unknown asset type, and a package declaring more than
// its limits (package_limits.h) fail the open: nothing is loaded. An entry
// that fails to load is logged; the Try calls also hand it back beside the
// objects, so a caller can tell a partial load from a whole one. Running
// out of memory in a load is a failure of that load.
//
// Asset names match whole ("assets/ui/a.png") or by file name without
// extension ("a"), ignoring letter case. The type filter is an "is a" test
// on the registered engine types; GameObject finds object templates.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "kiln/expected.h"
#include "kiln/object.h"
#include "kiln/packages/asset_load_result.h"
#include "kiln/packages/bundle_requests.h"

namespace kiln {

class Scene;

class AssetBundle : public Object {
 public:
  AssetBundle();
  ~AssetBundle() override;

  // --- opening -------------------------------------------------------------
  // Null and an error log on failure; `error` (optional) gets the reason.
  // "jar:file://archive!/entry" opens a package stored inside another zip
  // (the installed application package).
  static AssetBundle* LoadFromFile(Engine& engine, const std::string& path, std::string* error = nullptr);
  static AssetBundle* LoadFromMemory(Engine& engine, std::vector<uint8_t> bytes, std::string* error = nullptr);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(Engine& engine, std::string path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(Engine& engine, std::vector<uint8_t> bytes);
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles(Engine& engine);

  // --- loading ------------------------------------------------------------------
  Object* LoadAsset(std::string_view name, std::type_index type = typeid(Object));
  template <class T>
  T* LoadAsset(std::string_view name) {
    return dynamic_cast<T*>(LoadAsset(name, typeid(T)));
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string name, std::type_index type = typeid(Object));
  // The asset and its sub-assets (a texture's sprites) that are of `type`.
  std::vector<Object*> LoadAssetWithSubAssets(std::string_view name, std::type_index type = typeid(Object));
  std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string name,
                                                                  std::type_index type = typeid(Object));
  std::vector<Object*> LoadAllAssets(std::type_index type = typeid(Object));
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type = typeid(Object));

  // The same loads with the failed entries beside the objects.
  AssetLoadResult TryLoadAsset(std::string_view name, std::type_index type = typeid(Object));
  AssetLoadResult TryLoadAssetWithSubAssets(std::string_view name, std::type_index type = typeid(Object));
  AssetLoadResult TryLoadAllAssets(std::type_index type = typeid(Object));

  // Asset names in index order (scenes excluded).
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(std::string_view name) const;
  bool isStreamedSceneAssetBundle() const;
  // The package name from its index.
  const std::string& packageName() const;

  // Closes the package; with `unloadAllLoadedObjects` every object loaded
  // from it is destroyed too. The bundle object itself is destroyed.
  void Unload(bool unloadAllLoadedObjects);

  // For the scene manager: fills a scene stored in this package, or empty
  // when the package holds no scene of that name or path.
  std::function<void(Scene&)> SceneBuilder(std::string_view name_or_path);

 protected:
  void OnObjectDestroyed() override;

 private:
  struct State;
  static AssetBundle* Open(Engine& engine, const std::string& origin, std::vector<uint8_t>* bytes, std::string* error);
  // The entry's objects of `type`; its failure is logged and returned.
  Expected<std::vector<Object*>> LoadEntry(size_t entry, std::type_index type, bool with_sub_assets);
  Expected<std::vector<Object*>> DecodeEntry(size_t entry);
  void Collect(size_t entry, std::type_index type, bool with_sub_assets, AssetLoadResult& out);
  Object* Lookup(std::string_view name, std::string_view type_name);
  std::unique_ptr<State> state_;
};

}  // namespace kiln
