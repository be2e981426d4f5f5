/*
 * Resamples a source texture into a render texture on the CPU. Both blits pass the same gate,
 * Receives, and then Draw maps each destination pixel centre into source texels, samples there and
 * multiplies by a tint. Coordinates may fall outside the source all the way down; Wrap settles
 * them per axis just before the texel is read.
 */
#include "kiln/graphics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/engine.h"
#include "kiln/render_texture.h"

namespace kiln {
namespace {

// Maps any texel index into 0..size-1. The size must be positive, since two modes divide by it;
// Receives turns away empty sources first.
int Wrap(int i, int size, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat:
      // The remainder keeps the sign of i, hence the second step: with size 4, -1 gives -1, then
      // 3.
      return ((i % size) + size) % size;
    case TextureWrapMode::Mirror: {
      const int period = 2 * size;
      const int m = ((i % period) + period) % period;
      // The second half of the period runs backwards and repeats the edge texel: with size 4,
      // index 4 gives 7 - 4 = 3 and index -1 gives 0.
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Clamp:
      break;
  }
  return std::clamp(i, 0, size - 1);
}

Color TexelAt(const Texture& texture, int x, int y) {
  return texture.Texel(Wrap(x, texture.width(), texture.wrapMode), Wrap(y, texture.height(), texture.wrapMode));
}

// (u, v) in texels of the source, centres at half-integers.
Color Sample(const Texture& texture, float u, float v) {
  if (texture.filterMode == FilterMode::Point)
    return TexelAt(texture, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
  // Moves texel centres onto whole numbers: u = 1.5 becomes 1.0, which is texel 1 with no blend.
  const float tx = u - 0.5f;
  const float ty = v - 0.5f;
  // A plain cast would round towards zero. At u = 0.25, floor gives x0 = -1 and fx = 0.75, and the
  // wrap mode picks the outer neighbour.
  const int x0 = static_cast<int>(std::floor(tx));
  const int y0 = static_cast<int>(std::floor(ty));
  const float fx = tx - static_cast<float>(x0);
  const float fy = ty - static_cast<float>(y0);
  const Color bottom = Color::LerpUnclamped(TexelAt(texture, x0, y0), TexelAt(texture, x0 + 1, y0), fx);
  const Color top = Color::LerpUnclamped(TexelAt(texture, x0, y0 + 1), TexelAt(texture, x0 + 1, y0 + 1), fx);
  return Color::LerpUnclamped(bottom, top, fy);
}

bool Receives(const Texture* source, const RenderTexture* dest) {
  if (!source || !dest || !source->alive() || !dest->alive() || !dest->HasColor()) return false;
  if (source->width() <= 0 || source->height() <= 0) return false;
  // A target made outside any engine has no system info to refuse it.
  return dest->GetInstanceID() == 0 ||
         dest->engine().systemInfo().SupportsRenderTextureFormat(static_cast<int>(dest->format()));
}

void Draw(const Texture& source, RenderTexture& dest, const Color& tint) {
  const int w = dest.width();
  const int h = dest.height();
  // Source texels per destination pixel. From 4 wide to 2 wide, sx is 2 and pixel 0 samples at u =
  // 1.0, halfway between texels 0 and 1.
  const float sx = static_cast<float>(source.width()) / static_cast<float>(w);
  const float sy = static_cast<float>(source.height()) / static_cast<float>(h);
  // Sampled in full before writing, so a target may be its own source.
  std::vector<Color> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          Sample(source, (static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy) * tint;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dest.SetPixel(x, y, out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
}

}  // namespace

void Graphics::Blit(Texture* source, RenderTexture* dest) {
  if (Receives(source, dest)) Draw(*source, *dest, Color::white);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material) {
  // Checked before the destination, so a bad material throws even when nothing would be drawn.
  if (!material || !material->alive()) throw std::invalid_argument("Graphics.Blit: material is null");
  if (!material->shader() || !Receives(source, dest)) return;
  const Color tint = material->HasProperty("_Color") ? material->color() : Color::white;
  Draw(*source, *dest, tint);
}

}  // namespace kiln
