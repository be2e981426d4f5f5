#pragma once
// A six-faced texture, as reflection probes and the scene's custom
// reflection use; headless, it keeps only its size.

#include "kiln/assets/texture.h"

namespace kiln {

class Cubemap : public Texture {
 public:
  Cubemap() : Cubemap(0) {}
  explicit Cubemap(int width) {
    width_ = width;
    height_ = width;
  }
};

}  // namespace kiln
