#include "kiln/assets/asset_types.h"

#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/type_registry.h"

namespace kiln {

void RegisterAssetTypes(TypeRegistry& r) {
  if (r.FindByName("Texture2D")) return;
  r.Register<Texture>("Texture");
  r.Register<Texture2D>("Texture2D");
  r.Register<Sprite>("Sprite");
  r.Register<Shader>("Shader");
  r.Register<Material>("Material");
  r.Register<Mesh>("Mesh");
  r.Register<AnimationClip>("AnimationClip");
  r.Register<AudioClip>("AudioClip");
  r.Register<TextAsset>("TextAsset");
  r.Register<Font>("Font");
  r.Register<AssetBundle>("AssetBundle");
  r.Register<AssetBundleManifest>("AssetBundleManifest");
}

}  // namespace kiln
