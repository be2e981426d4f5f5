#pragma once
// An atlas: one material whose main texture holds many sprites, and the
// list of named rectangles that cut it into those sprites.

#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/material.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

// One sprite of an atlas: a rectangle of the atlas texture in pixels, from
// the top-left corner as the toolkit counts, and the borders a sliced
// sprite keeps unstretched.
struct UISpriteData {
  std::string name = "Sprite";
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int borderLeft = 0;
  int borderRight = 0;
  int borderTop = 0;
  int borderBottom = 0;

  bool hasBorder() const { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
};

class UIAtlas : public UIBehaviour {
 public:
  ObjectLink<kiln::Material> spriteMaterial;
  std::vector<UISpriteData> spriteList;

  // The sprite material's main texture, or null.
  kiln::Texture* texture() const;
  // The first sprite of that name, or null. The pointer lives until the
  // list changes.
  UISpriteData* GetSprite(std::string_view name);
  const UISpriteData* GetSprite(std::string_view name) const;

 protected:
  // "sprites": [{"name", "x", "y", "width", "height", "border": [l, b, r, t]}]
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
