/*
 * SetupLightmap copies the asset's render settings into the engine, merges its lightmaps into the
 * scene's list and gathers the renderers below this object. ResetLightmaps then matches references
 * to renderers, and SetMeshRendererByRef writes the translated index. The steps share
 * scene_indices_, which has to be filled before any reference is applied.
 */
#include "res/lightmap_behaviour.h"

#include <string>
#include <unordered_map>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/lightmap_settings.h"
#include "kiln/render_settings.h"
#include "kiln/transform.h"

namespace vorn {
namespace {

void ApplyRenderSettings(kiln::Engine& engine, const SceneData& d) {
  kiln::RenderSettings& r = kiln::RenderSettings::Of(engine);
  r.skybox = d.Skybox;
  r.fog = d.Fog;
  r.fogMode = d.FogMode;
  r.fogColor = d.FogColor;
  r.fogStartDistance = d.FogStartDistance;
  r.fogEndDistance = d.FogEndDistance;
  r.fogDensity = d.FogDensity;
  r.ambientMode = d.AmbientMode;
  r.set_ambientLight(d.AmbientLight);
  r.ambientEquatorColor = d.AmbientEquatorColor;
  r.ambientGroundColor = d.AmbientGroundColor;
  r.ambientIntensity = d.AmbientIntensity;
  r.reflectionIntensity = d.ReflectionIntensity;
  r.defaultReflectionMode = d.DefaultReflectionMode;
  r.customReflection = d.CustomReflection;
}

// The entry's index in the scene's list, added when no entry holds the
// same maps.
int SceneIndexOf(std::vector<kiln::LightmapData>& lightmaps, const kiln::LightmapData& entry) {
  // Maps are compared by object identity, not by content. An entry with a direction map is never
  // reused, as those added by the set-up have none.
  for (size_t i = 0; i < lightmaps.size(); ++i)
    if (lightmaps[i].lightmapColor.get() == entry.lightmapColor.get() &&
        lightmaps[i].shadowMask.get() == entry.shadowMask.get() && !lightmaps[i].lightmapDir)
      return static_cast<int>(i);
  lightmaps.push_back(entry);
  return static_cast<int>(lightmaps.size() - 1);
}

}  // namespace

void LightmapBehaviour::SetupLightmap(SceneData* sceneData) {
  if (!sceneData) return;
  kiln::Engine& engine = gameObject().engine();
  ApplyRenderSettings(engine, *sceneData);

  kiln::LightmapSettings& settings = kiln::LightmapSettings::Of(engine);
  settings.lightmapsMode = kiln::LightmapsMode::NonDirectional;
  // One element per asset lightmap, in asset order, even when two share a scene entry, because
  // references index into it by asset position.
  scene_indices_.clear();
  for (size_t i = 0; i < sceneData->LightmapColors.size(); ++i) {
    kiln::LightmapData entry;
    entry.lightmapColor = sceneData->LightmapColors[i];
    // The mask list may be shorter than the colour list; lightmaps past its end get no shadow
    // mask.
    if (i < sceneData->ShadowMasks.size()) entry.shadowMask = sceneData->ShadowMasks[i];
    scene_indices_.push_back(SceneIndexOf(settings.lightmaps, entry));
  }
  settings.set_lightProbes(sceneData->LightProbes ? &*sceneData->LightProbes : nullptr);

  MeshRenderers.clear();
  for (kiln::MeshRenderer* renderer : gameObject().GetComponentsInChildren<kiln::MeshRenderer>(true))
    MeshRenderers.emplace_back(renderer);
  RendererRefs = sceneData->RendererRefs;
  ResetLightmaps();
}

// Can be called again on its own to reapply the references, using the renderers and indices of the
// last set-up. Before any set-up scene_indices_ is empty and every reference is skipped.
void LightmapBehaviour::ResetLightmaps() {
  // One reference is enough to choose the mode for all: a single path among ten named references
  // leaves the other nine unapplied.
  bool byPath = false, byName = false;
  for (const RendererRef& rf : RendererRefs) {
    byPath = byPath || !rf.RendererPath.empty();
    byName = byName || !rf.RendererName.empty();
  }
  if (byPath) {
    for (const RendererRef& rf : RendererRefs) {
      if (rf.RendererPath.empty()) continue;
      if (kiln::Transform* found = transform().Find(rf.RendererPath))
        SetMeshRendererByRef(found->gameObject().GetComponent<kiln::MeshRenderer>(), rf);
    }
  } else if (byName) {
    // Points into RendererRefs, which stays unchanged while this local map is in use.
    std::unordered_map<std::string, const RendererRef*> byRendererName;
    for (const RendererRef& rf : RendererRefs)
      if (!rf.RendererName.empty()) byRendererName[rf.RendererName] = &rf;  // a later duplicate wins
    // Walks the renderers rather than the references, so several renderers with the same name all
    // receive that name's lightmap.
    for (const auto& renderer : MeshRenderers) {
      if (!renderer) continue;
      if (auto it = byRendererName.find(renderer->gameObject().name()); it != byRendererName.end())
        SetMeshRendererByRef(renderer.get(), *it->second);
    }
  } else {
    // The index counts in the order the set-up collected the renderers, so it fits only while the
    // hierarchy yields the same order as when the references were made.
    for (const RendererRef& rf : RendererRefs)
      if (rf.RendererIndex >= 0 && static_cast<size_t>(rf.RendererIndex) < MeshRenderers.size())
        SetMeshRendererByRef(MeshRenderers[rf.RendererIndex].get(), rf);
  }
}

void LightmapBehaviour::SetMeshRendererByRef(kiln::MeshRenderer* renderer, const RendererRef& rf) {
  if (!renderer || rf.LightmapIndex < 0 || static_cast<size_t>(rf.LightmapIndex) >= scene_indices_.size()) return;
  // From asset index to scene index: if the scene already held three other entries and the asset
  // added two, scene_indices_ is {3, 4} and a LightmapIndex of 1 becomes 4.
  renderer->lightmapIndex = scene_indices_[rf.LightmapIndex];
  renderer->lightmapScaleOffset = rf.LightmapOffsetScale;
}

}  // namespace vorn
