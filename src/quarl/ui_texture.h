#pragma once
// A widget that draws a whole texture (or its uv rect). The texture is held
// weakly, as the engine's assets are. Setting it cancels a pending load of
// the texture (hooks).

#include "kiln/assets/texture.h"
#include "kiln/math/rect.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UITexture : public UIWidget {
 public:
  kiln::Texture* mainTexture() const override;
  void set_mainTexture(kiln::Texture* texture);
  kiln::Rect uvRect{0, 0, 1, 1};

  int triangleCount() const override { return mainTexture() ? 2 : 0; }
  void MakePixelPerfect() override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  ObjectLink<kiln::Texture> main_texture_;
};

}  // namespace quarl
