/*
 * Draws its own texture, or the base widget's when it has none, and sizes itself by the part that
 * uvRect shows.
 */
#include "quarl/ui_texture.h"

#include "kiln/math/mathf.h"
#include "quarl/ui_hooks.h"

namespace quarl {

kiln::Texture* UITexture::mainTexture() const {
  if (kiln::Texture* t = main_texture_.get()) return t;
  return UIWidget::mainTexture();
}

void UITexture::set_mainTexture(kiln::Texture* texture) {
  main_texture_ = texture;
  Hooks(engine()).OnPictureSet(*this, PictureKind::MainTexture);
}

void UITexture::MakePixelPerfect() {
  // A texture 512 wide with a uvRect width of 0.5 makes the widget 256 wide.
  if (const kiln::Texture* t = mainTexture())
    SetDimensions(kiln::Mathf::RoundToInt(static_cast<float>(t->width()) * uvRect.width),
                  kiln::Mathf::RoundToInt(static_cast<float>(t->height()) * uvRect.height));
}

void UITexture::VisitProperties(PropertyVisitor& v) {
  UIWidget::VisitProperties(v);
  v.Field("mainTexture", main_texture_);
  // The rect is visited as a vector and copied back, so values written by the visitor take effect.
  kiln::Vector4 uv{uvRect.x, uvRect.y, uvRect.width, uvRect.height};
  v.Field("uvRect", uv);
  uvRect = {uv.x, uv.y, uv.z, uv.w};
}

}  // namespace quarl
