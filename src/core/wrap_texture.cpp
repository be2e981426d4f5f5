#include "core/wrap_texture.h"

#include "kiln/assets/texture.h"
#include "lbind/lbind.h"

namespace vorn {

void RegisterTexture(lbind::State& state) {
  state.Global()
      .Class<kiln::Texture2D>("Texture2D")
      .ReadOnly<&kiln::Texture2D::width>("width")
      .ReadOnly<&kiln::Texture2D::height>("height");
}

}  // namespace vorn
