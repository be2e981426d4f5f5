/*
 * Loads a scene's lighting data onto an object and edits the current engine's lightmap settings
 * directly. SetSceneData goes through a record and a synchronous load; the members for lightmaps
 * and probes act at once on the one settings object that the whole scene shares.
 */
#include "kiln/engine.h"
#include "kiln/light.h"
#include "kiln/lightmap_settings.h"
#include "res/res_cache.h"
#include "res/res_cache_requests.h"
#include "res/scene_data.h"
#include "res/scene_data_loaded.h"

namespace vorn {

void ResCache::SetSceneData(kiln::GameObject* go, const std::string& path) {
  res_cache::Request<SceneDataLoaded>(path, typeid(SceneData), nullptr, false, LoaderMode::Sync,
                                      [&](SceneDataLoaded& r) { r.go = go; });
}

void ResCache::ClearLightmaps() {
  auto& settings = kiln::LightmapSettings::Of(kiln::CurrentEngine());
  settings.lightmaps.clear();
  settings.set_lightProbes(nullptr);
}

void ResCache::SetLightProbes(const kiln::LightProbes* lightProbes) {
  kiln::LightmapSettings::Of(kiln::CurrentEngine()).set_lightProbes(lightProbes);
}

void ResCache::SetLightBaking(kiln::Light* light) {
  if (!light) return;
  // Only these five fields of the light change, and a null light is ignored.
  light->bakingOutput.probeOcclusionLightIndex = 0;
  light->bakingOutput.occlusionMaskChannel = 0;
  light->bakingOutput.lightmapBakeType = kiln::LightmapBakeType::Mixed;
  light->bakingOutput.mixedLightingMode = kiln::MixedLightingMode::Shadowmask;
  light->bakingOutput.isBaked = true;
}

bool ResCache::IsSceneUseShadowmask() {
  for (const kiln::LightmapData& lightmap : kiln::LightmapSettings::Of(kiln::CurrentEngine()).lightmaps)
    if (lightmap.shadowMask) return true;
  // Also the answer for a scene without lightmaps, as after ClearLightmaps.
  return false;
}

}  // namespace vorn
