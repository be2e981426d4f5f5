#pragma once
// A widget that draws a whole texture. The texture is held weakly, as the
// engine's assets are.

#include "kiln/assets/texture.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UITexture : public UIWidget {
 public:
  kiln::Texture* mainTexture() const { return main_texture_.get(); }
  void set_mainTexture(kiln::Texture* texture) { main_texture_ = texture; }

 private:
  kiln::Ref<kiln::Texture> main_texture_;
};

}  // namespace quarl
