/*
 * Fills a TypeRegistry with the engine's asset classes, pairing a C++ class with the runtime name
 * it is looked up by, so that code holding just a string can reach the type.
 */
#include "kiln/assets/asset_types.h"

#include "kiln/animation.h"
#include "kiln/assets/cubemap.h"
#include "kiln/assets/shader_variant_collection.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/render_pipeline.h"
#include "kiln/render_settings.h"
#include "kiln/type_registry.h"

namespace kiln {

void RegisterAssetTypes(TypeRegistry& r) {
  // Texture2D stands for the whole list: it is registered together with the others below, so
  // finding it means an earlier call has done the work and nothing is registered twice.
  if (r.FindByName("Texture2D")) return;
  r.Register<Texture>("Texture");
  r.Register<Texture2D>("Texture2D");
  r.Register<Cubemap>("Cubemap");
  r.Register<Sprite>("Sprite");
  r.Register<Shader>("Shader");
  r.Register<Material>("Material");
  r.Register<Mesh>("Mesh");
  r.Register<AnimationClip>("AnimationClip");
  r.Register<RuntimeAnimatorController>("RuntimeAnimatorController");
  r.Register<ShaderVariantCollection>("ShaderVariantCollection");
  r.Register<VolumeProfile>("VolumeProfile");
  r.Register<PostProcessData>("PostProcessData");
  r.Register<ScriptableRendererData>("ScriptableRendererData");
  r.Register<ForwardRendererData>("ForwardRendererData");
  r.Register<RenderPipelineAsset>("RenderPipelineAsset");
  r.Register<AudioClip>("AudioClip");
  r.Register<TextAsset>("TextAsset");
  r.Register<Font>("Font");
  r.Register<AssetBundle>("AssetBundle");
  r.Register<AssetBundleManifest>("AssetBundleManifest");
}

}  // namespace kiln
