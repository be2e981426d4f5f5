#pragma once
// A widget that draws one sprite of an atlas, chosen by name. The atlas is
// held weakly: a destroyed atlas leaves the widget drawing nothing. Setting
// the sprite name cancels a pending load of the sprite (hooks).

#include <string>

#include "quarl/ui_atlas.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UISprite : public UIWidget {
 public:
  enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillDirection : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Tiles past this are not drawn: a tiny sprite on a huge widget stays bounded.
  static constexpr int kMaxTiles = 16384;

  UIAtlas* atlas() const { return atlas_.get(); }
  void set_atlas(UIAtlas* atlas) { atlas_ = atlas; }
  const std::string& spriteName() const { return sprite_name_; }
  void set_spriteName(std::string name);

  // The record of the sprite name in the atlas, or null.
  const UISpriteData* GetAtlasSprite() const {
    const UIAtlas* a = atlas();
    return a ? a->GetSprite(sprite_name_) : nullptr;
  }

  Type type = Type::Simple;
  bool fillCenter = true;
  FillDirection fillDirection = FillDirection::Radial360;
  float fillAmount = 1;
  bool invert = false;

  kiln::Material* material() const override;
  int triangleCount() const override;
  // The sprite's own size in pixels.
  void MakePixelPerfect() override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  ObjectLink<UIAtlas> atlas_;
  std::string sprite_name_;
};

}  // namespace quarl
