#pragma once
// Drawing that happens on the CPU: a blit writes the destination's pixels,
// so callers can read back what a real GPU would have produced.

namespace kiln {

class Material;
class RenderTexture;
class Texture;

class Graphics {
 public:
  // Copies `source` into `dest`, sampled to the destination's size with the
  // source's filter and wrap modes. A null `dest` is the screen, which keeps
  // no pixels here; a null source, a depth-only destination or one in a
  // format the system info reports unsupported receive nothing.
  static void Blit(Texture* source, RenderTexture* dest);
  // The same through `material`: one without a shader draws nothing; with
  // one, each pixel is the source pixel times its "_Color" when it has one.
  // std::invalid_argument for a null material.
  static void Blit(Texture* source, RenderTexture* dest, Material* material);
};

}  // namespace kiln
