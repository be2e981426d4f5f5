#include "res/asset_unloads.h"

#include <unordered_map>

#include "kiln/animation.h"
#include "kiln/assets/animation_clip.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/cubemap.h"
#include "kiln/assets/material.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/sprite.h"
#include "kiln/assets/text_asset.h"
#include "res/scene_data.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/render_texture.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

struct HeldAsset {
  kiln::Ref<kiln::Object> asset;  // tells a gone object from a new one at its address
  int count = 0;
};

// Per engine, in its instances; main thread.
struct HeldAssets {
  std::unordered_map<const kiln::Object*, HeldAsset> counts;
};

HeldAssets& Held() { return kiln::CurrentEngine().instances().GetOrCreate<HeldAssets>(); }

}  // namespace

bool AssetUnloads::IsUnloadedSingly(const kiln::Object& asset) {
  return dynamic_cast<const kiln::RuntimeAnimatorController*>(&asset) ||
         dynamic_cast<const kiln::AudioClip*>(&asset) || dynamic_cast<const kiln::Material*>(&asset) ||
         dynamic_cast<const kiln::Sprite*>(&asset) || dynamic_cast<const kiln::TextAsset*>(&asset) ||
         dynamic_cast<const kiln::Texture*>(&asset) || dynamic_cast<const kiln::AnimationClip*>(&asset) ||
         dynamic_cast<const SceneData*>(&asset);
}

bool AssetUnloads::IsUnloadedSingly(std::type_index type) {
  static const std::type_index kinds[] = {
      typeid(kiln::RuntimeAnimatorController), typeid(kiln::AudioClip), typeid(kiln::Material),
      typeid(kiln::Sprite), typeid(kiln::TextAsset), typeid(kiln::Texture), typeid(kiln::Texture2D),
      typeid(kiln::RenderTexture), typeid(kiln::Cubemap), typeid(kiln::AnimationClip), typeid(SceneData)};
  for (const auto& kind : kinds)
    if (kind == type) return true;
  return false;
}

void AssetUnloads::Hold(kiln::Object* asset) {
  if (!asset) return;
  HeldAsset& held = Held().counts[asset];
  if (!held.asset) held = {asset, 0};
  ++held.count;
}

void AssetUnloads::Drop(kiln::Object* asset) {
  if (!asset) return;
  auto& counts = Held().counts;
  auto it = counts.find(asset);
  if (it == counts.end()) return;
  if (!it->second.asset) {
    counts.erase(it);
    return;
  }
  if (--it->second.count > 0) return;
  counts.erase(it);
  if (IsUnloadedSingly(*asset)) kiln::Resources::UnloadAsset(kiln::CurrentEngine(), asset);
}

}  // namespace vorn
