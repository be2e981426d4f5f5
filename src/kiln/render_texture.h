#pragma once
// Render targets held on the CPU: float RGBA per pixel, bottom row first.
// Draws into them (Graphics::Blit) write these pixels; Texture2D::ReadPixels
// reads them back from the engine's active target.

#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/math/color.h"

namespace kiln {

class Engine;

// The engine's numbering.
enum class RenderTextureFormat : int { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7 };

class RenderTexture : public Texture {
 public:
  // std::invalid_argument unless width and height are positive and depth is
  // 0, 16, 24 or 32 bits.
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default);

  RenderTextureFormat format() const { return format_; }
  int depth() const { return depth_; }
  // False for a depth-only target: draws leave it as it is.
  bool HasColor() const { return format_ != RenderTextureFormat::Depth; }
  // Eight bits per channel: written values are clamped to [0, 1].
  bool IsLowPrecision() const;

  // Out-of-range reads clamp to the edge; out-of-range writes do nothing.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void Clear(const Color& c);

  // A pooled target of that size, depth and format, cleared to transparent
  // black (a reused one shows nothing of its previous user). Give it back
  // with ReleaseTemporary; it stays owned by the engine.
  static RenderTexture& GetTemporary(Engine& engine, int width, int height, int depth = 0,
                                     RenderTextureFormat format = RenderTextureFormat::Default);
  // Returns a temporary to the pool so a later GetTemporary may hand it out
  // again. Null, destroyed, non-temporary or already released: nothing.
  static void ReleaseTemporary(RenderTexture* texture);

  // The target that reads come from; null means the screen.
  static RenderTexture* active(Engine& engine);
  static void set_active(Engine& engine, RenderTexture* texture);

  Color Texel(int x, int y) const override { return GetPixel(x, y); }

 private:
  RenderTextureFormat format_;
  int depth_;
  std::vector<Color> pixels_;
};

}  // namespace kiln
