/*
 * Resolves the sprite by name in the atlas on each use, so a changed atlas or name takes effect
 * without a cached record to refresh. Material and triangle count both depend on that lookup, and
 * without a record or a material the count is 0.
 */
#include "quarl/ui_sprite.h"

#include <algorithm>

#include "quarl/ui_hooks.h"

namespace quarl {

void UISprite::set_spriteName(std::string name) {
  sprite_name_ = std::move(name);
  Hooks(engine()).OnPictureSet(*this, PictureKind::SpriteName);
}

kiln::Material* UISprite::material() const {
  // A material set on the widget itself wins over the atlas's.
  if (kiln::Material* own = UIWidget::material()) return own;
  const UIAtlas* a = atlas();
  return a ? a->spriteMaterial.get() : nullptr;
}

int UISprite::triangleCount() const {
  const UISpriteData* s = GetAtlasSprite();
  if (!s || !material()) return 0;
  switch (type) {
    case Type::Simple:
      return 2;
    case Type::Sliced:
      // A border cuts the sprite into nine quads of two triangles; without the centre, eight
      // remain.
      return s->hasBorder() ? (fillCenter ? 18 : 16) : 2;
    case Type::Tiled: {
      if (s->width <= 0 || s->height <= 0) return 0;
      // Partial tiles count as whole: a width of 100 with a sprite of 30 needs 4. The 64-bit
      // product cannot overflow before the cap is applied.
      const int64_t across = (width() + s->width - 1) / s->width, down = (height() + s->height - 1) / s->height;
      return 2 * static_cast<int>(std::min<int64_t>(across * down, kMaxTiles));
    }
    case Type::Filled: {
      const float amount = kiln::Mathf::Clamp01(fillAmount);
      if (amount <= 0) return 0;
      const int quadrants = fillDirection == FillDirection::Radial360   ? 4
                            : fillDirection == FillDirection::Radial180 ? 2
                                                                         : 1;
      // Each quadrant begun costs one quad: Radial360 at 0.3 covers 1.2 quadrants, so 2 quads and
      // 4 triangles.
      return 2 * std::max(1, kiln::Mathf::CeilToInt(amount * static_cast<float>(quadrants)));
    }
  }
  return 0;
}

void UISprite::MakePixelPerfect() {
  if (const UISpriteData* s = GetAtlasSprite(); s && type != Type::Sliced && type != Type::Tiled)
    SetDimensions(s->width, s->height);
}

void UISprite::VisitProperties(PropertyVisitor& v) {
  UIWidget::VisitProperties(v);
  v.Field("atlas", atlas_);
  v.Field("spriteName", sprite_name_);
  v.Enum("type", type, 4);
  v.Field("fillCenter", fillCenter);
  v.Enum("fillDirection", fillDirection, 5);
  v.Field("fillAmount", fillAmount);
  v.Field("invert", invert);
}

}  // namespace quarl
