#pragma once
// A rectangle of a texture.

#include "kiln/assets/texture.h"
#include "kiln/math/rect.h"
#include "kiln/math/vector2.h"

namespace kiln {

class Sprite : public Object {
 public:
  Sprite() = default;
  // `pivot` is normalised to the rect (0.5, 0.5 is the centre).
  Sprite(Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100)
      : texture_(texture), rect_(rect), pivot_(pivot), pixels_per_unit_(pixelsPerUnit) {}

  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  // In pixels from the rect's bottom-left corner.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixels_per_unit_; }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixels_per_unit_ = 100;
};

}  // namespace kiln
