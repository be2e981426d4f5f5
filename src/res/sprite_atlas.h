#pragma once
// Atlases of world sprites. A SpriteAtlas is a list of sprites with a base
// material; MulSpriteAtlas, a component on an atlas template, holds several
// and finds the one holding a sprite name. Materials for the drawing
// options are either authored or copies of the base material with one of
// the sprite shaders, made on first use and kept for the atlas's lifetime,
// one per (option, z-offset, z-write). Main thread only.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/assets/authored_component.h"
#include "kiln/assets/material.h"
#include "kiln/assets/sprite.h"
#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace kiln {
class SpriteRenderer;
}

namespace vorn {

// Hash that lets string maps be searched by a view without a copy.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

class SpriteAtlas {
 public:
  // The drawing options scripts pass, in their numbering.
  enum Option : int { Clip = 1, ZOff = 2, AlphaTest = 3, Geometry = 4, WorldSprite = 5 };
  static constexpr std::string_view kAlphaTestShader = "Custom/Sprites Alpha Test Shader";
  static constexpr std::string_view kGeometryShader = "Custom/Sprites Default Shader";
  static constexpr std::string_view kWorldSpriteShader = "Custom/Sprites World Shader";

  kiln::Ref<kiln::Material> material;
  kiln::Ref<kiln::Material> clipMaterial;
  kiln::Ref<kiln::Material> zOffMaterial;

  const std::vector<kiln::Ref<kiln::Sprite>>& sprites() const { return mSprites; }
  // Replaces the sprites; the name index is rebuilt on the next lookup.
  void SetSprites(std::vector<kiln::Ref<kiln::Sprite>> sprites);

  // None for an unknown name or a sprite destroyed since.
  kiln::Sprite* GetSprite(std::string_view name);
  // Enters every sprite name of this atlas into `dict` with `index`.
  void Init(NameIndex& dict, int index);
  // The material for `option`; the base material when the option has none.
  kiln::Material* GetMaterial(int option, bool zoff, bool zwrite);
  // Destroys the materials this atlas made.
  void DestroyMadeMaterials(kiln::Engine& engine);

 private:
  void BuildIndices();
  kiln::Material* MadeMaterial(int option, bool zoff, bool zwrite);
  kiln::Material* BaseMaterial();

  std::vector<kiln::Ref<kiln::Sprite>> mSprites;
  NameIndex mSpriteIndices;
  bool indices_built_ = false;  // false after a change of the sprites
  kiln::Ref<kiln::Material> _material;
  kiln::Ref<kiln::Material> _clipMaterial;
  kiln::Ref<kiln::Material> _zOffMaterial;
  // Made materials by [option - AlphaTest][zoff][zwrite].
  std::array<std::array<std::array<kiln::Ref<kiln::Material>, 2>, 2>, 3> made_;
};

class MulSpriteAtlas : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  const std::vector<SpriteAtlas>& atlases() const { return mAtlases; }
  // Replaces the atlases; names are indexed again on the next lookup.
  void SetAtlases(std::vector<SpriteAtlas> atlases);

  // The atlas holding `name` (the last one when several do), or none.
  SpriteAtlas* GetSpriteAtlas(std::string_view name);
  kiln::Sprite* GetSprite(std::string_view name);
  kiln::Material* GetMaterial(std::string_view name, int option, bool zoff, bool zwrite);
  // The sorting order is left alone below -9998.
  void SetSprite(kiln::SpriteRenderer& sp, std::string_view name, int option, int sortingOrder, bool zoff,
                 bool zwrite);

  // {"mAtlases": [{"material", "clipMaterial", "zOffMaterial": object
  // references, "mSprites": [object references]}]}; throws on anything else.
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

 protected:
  void OnDestroy() override;

 private:
  std::vector<SpriteAtlas> mAtlases;
  NameIndex mAtlasIndices;
  bool indices_built_ = false;
};

}  // namespace vorn
