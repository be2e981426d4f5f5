#include "quarl/ui_atlas.h"

#include <algorithm>

namespace quarl {

kiln::Texture* UIAtlas::texture() const {
  const kiln::Material* material = spriteMaterial.get();
  return material ? material->mainTexture() : nullptr;
}

UISpriteData* UIAtlas::GetSprite(std::string_view name) {
  auto it = std::find_if(spriteList.begin(), spriteList.end(), [&](const UISpriteData& s) { return s.name == name; });
  return it == spriteList.end() ? nullptr : &*it;
}

const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
  return const_cast<UIAtlas*>(this)->GetSprite(name);
}

}  // namespace quarl
