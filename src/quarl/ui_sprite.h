#pragma once
// A widget that draws one sprite of an atlas, chosen by name. The atlas is
// held weakly: a destroyed atlas leaves the widget drawing nothing.

#include <string>
#include <utility>

#include "kiln/object.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UISprite : public UIWidget {
 public:
  UIAtlas* atlas() const { return atlas_.get(); }
  void set_atlas(UIAtlas* atlas) { atlas_ = atlas; }
  const std::string& spriteName() const { return sprite_name_; }
  void set_spriteName(std::string name) { sprite_name_ = std::move(name); }

  // The record of the sprite name in the atlas, or null.
  const UISpriteData* GetAtlasSprite() const {
    const UIAtlas* a = atlas();
    return a ? a->GetSprite(sprite_name_) : nullptr;
  }

 private:
  kiln::Ref<UIAtlas> atlas_;
  std::string sprite_name_;
};

}  // namespace quarl
