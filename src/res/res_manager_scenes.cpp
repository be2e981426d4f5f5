#include "kiln/scene.h"
#include "res/res_manager.h"
#include "res/scene_loader.h"
#include "res/shader_cache.h"

namespace vorn {

void ResManager::LoadScene(std::string_view path, AbstractLoaded& loaded, LoaderMode loaderMode) {
  auto loader = SceneLoader::Loader(path, typeid(kiln::Scene), loaderMode);
  Enlist(loader ? *loader : nullptr, loaded, loader && (*loader)->UseDownloadGroup);
}

void ResManager::PreloadShaders() { ShaderCache::Initialize(); }

}  // namespace vorn
