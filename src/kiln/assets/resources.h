#pragma once
// Built-in resources: the assets of the product's "Resources" folder, loaded
// by path without extension ("DefaultRes/loading" finds
// "Resources/DefaultRes/loading.prefab"). Types come from file extensions
// as in packages; a picture loads as a Texture2D, or as a Sprite when a
// sprite is asked for. Loaded objects are cached until unloaded. Main
// thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "kiln/async_operation.h"
#include "kiln/object.h"

namespace kiln {

class Engine;

class Resources {
 public:
  // Default: "{Application.dataPath}/Resources".
  static void SetRoot(Engine& engine, std::filesystem::path root);
  static std::filesystem::path Root(Engine& engine);

  // Null when nothing of that type is at `path`, or the path is refused by
  // the portable rule for outside names (contained_path.h). Files are read
  // beneath the folder: no link leads out of it, and links are not assets.
  static Object* Load(Engine& engine, std::string_view path, std::type_index type = typeid(Object));
  template <class T>
  static T* Load(Engine& engine, std::string_view path) {
    return dynamic_cast<T*>(Load(engine, path, typeid(T)));
  }
  // Everything of `type` in the folder and below, in path order.
  static std::vector<Object*> LoadAll(Engine& engine, std::string_view folder, std::type_index type = typeid(Object));

  // Destroys a loaded asset (not a GameObject); a later Load reads it again.
  static void UnloadAsset(Engine& engine, Object* asset);
  // Forgets cached assets that are gone; completes on the next frame.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets(Engine& engine);
  static int unloadUnusedAssetsCount(Engine& engine);
};

}  // namespace kiln
