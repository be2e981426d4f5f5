/*
 * Hooks the resource layer into the program's shared registries without loading anything by name
 * itself. Script API registrars go to ScriptApis under the name scripts use, reset and run
 * callbacks go to numbered slots of ServiceRegistry, and component and asset types go to the
 * current engine's type registry. Both functions call kiln::CurrentEngine(), so an engine must be
 * current before either is called.
 */
#include "res/res_wiring.h"

#include <memory>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "kiln/engine.h"
#include "kiln/type_registry.h"
#include "res/asset_bundle_loader.h"
#include "res/async_ui_images.h"
#include "res/res_cache_targets.h"
#include "res/lightmap_behaviour.h"
#include "res/res_manager.h"
#include "res/res_module.h"
#include "res/scene_data.h"
#include "res/scene_utils.h"
#include "res/http_request.h"
#include "res/res_download_queue.h"
#include "res/shader_cache.h"
#include "res/shader_map.h"
#include "res/sprite_atlas.h"
#include "res/web_manager.h"
#include "res/wrap_download_counter.h"
#include "res/wrap_http_request.h"
#include "res/wrap_res_cache.h"
#include "res/wrap_scene_utils.h"
#include "res/wrap_shader_cache.h"
#include "res/wrap_web_manager.h"

namespace vorn {
namespace {

// Stateless adapter: each override forwards to a static function, so the core code can reach the
// resource layer through the ResourceCalls interface without including its headers.
class ResourceLayerCalls final : public ResourceCalls {
 public:
  void ReloadManifest() override { AssetBundleLoader::ReloadManifest(); }
  kiln::Shader* LoadShader(std::string_view name) override { return ShaderCache::LoadShader(name); }
  kiln::Object* LoadAsset(std::string_view path, std::type_index type) override {
    return ResManager::LoadAsset(path, type);
  }
};

}  // namespace

void WireWebManager() {
  auto& apis = ScriptApis::Instance();
  apis.Add("WebManager", RegisterWebManager);
  apis.Add("HttpRequest", RegisterHttpRequest);
  apis.Add("DownloadCounter", RegisterDownloadCounter);
  auto& registry = ServiceRegistry::Instance();
  // The lambdas capture nothing, so they depend on no object that might be gone when the slot is
  // finally called.
  registry.SetReset(ResetSlot::ResModule, [] { ResModule::Reset(); });
  registry.SetRun(RunSlot::ResModule, [] { ResModule::Run(); });
  registry.SetReset(ResetSlot::HttpRequest, [] { HttpRequest::Reset(); });
  // Ownership of the adapter passes to the registry.
  registry.SetResources(std::make_unique<ResourceLayerCalls>());
  // A queue installed already (a test's) stays.
  if (!DownloadQueue::Current()) DownloadQueue::SetCurrent(std::make_unique<ResDownloadQueue>(kiln::CurrentEngine()));
}

void WireResCache() {
  InstallResCacheTargets();
  // Components that the resource layer's templates carry.
  auto& types = kiln::CurrentEngine().types();
  ShaderMap::RegisterType(types);
  types.RegisterOnce<MulSpriteAtlas>("MulSpriteAtlas");
  types.RegisterOnce<AsyncUISprite>("AsyncUISprite");
  types.RegisterOnce<AsyncUITexture>("AsyncUITexture");
  types.RegisterOnce<LightmapBehaviour>("LightmapBehaviour");
  // SceneData needs a decoder as well as a type entry, so it registers through its own function
  // instead of a plain RegisterOnce.
  SceneData::RegisterAssetType(kiln::CurrentEngine());
  auto& apis = ScriptApis::Instance();
  apis.Add("ResCache", RegisterResCache);
  apis.Add("ResManager", RegisterResManager);
  apis.Add("ShaderCache", RegisterShaderCache);
  apis.Add("SceneUtils", RegisterSceneUtils);
  auto& registry = ServiceRegistry::Instance();
  registry.SetRun(RunSlot::ShaderCache, [] { ShaderCache::Initialize(); });
  registry.SetReset(ResetSlot::SceneUtils, [] { SceneUtils::Reset(); });
}

}  // namespace vorn
