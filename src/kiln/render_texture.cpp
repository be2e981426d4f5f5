/*
 * Implements CPU render targets and the per-engine pool that lends out temporary ones.
 * GetTemporary reuses a free target that matches exactly or makes a new one, and ReleaseTemporary
 * only marks it free, so its pixels stay until the next loan clears them. The pool and the active
 * target sit together in one RenderTargets per engine.
 */
#include "kiln/render_texture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {
namespace {

// Per engine: the pool of temporaries and the active target. Handles are
// weak, so a target destroyed by someone else simply drops out.
struct RenderTargets {
  struct Temporary {
    Ref<RenderTexture> texture;
    bool in_use = false;
  };
  std::vector<Temporary> temporaries;
  Ref<RenderTexture> active;

  // Must run before the pool is searched, because GetTemporary dereferences each entry's handle
  // without a test.
  void Prune() {
    std::erase_if(temporaries, [](const Temporary& t) { return !t.texture; });
  }
};

RenderTargets& Targets(Engine& engine) { return engine.instances().GetOrCreate<RenderTargets>(); }

bool ValidDepth(int depth) { return depth == 0 || depth == 16 || depth == 24 || depth == 32; }

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : format_(format), depth_(depth) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument(
        fmt::format("RenderTexture: width and height must be larger than 0, got {}x{}", width, height));
  if (!ValidDepth(depth))
    throw std::invalid_argument(fmt::format("RenderTexture: depth must be 0, 16, 24 or 32, got {}", depth));
  width_ = width;
  height_ = height;
  // Both factors are widened first, so a large target does not overflow int in the product.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color{0, 0, 0, 0});
}

bool RenderTexture::IsLowPrecision() const {
  return format_ == RenderTextureFormat::ARGB32 || format_ == RenderTextureFormat::Default;
}

Color RenderTexture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows lie one after another: in a target 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RenderTexture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Color stored = c;
  // Only the low-precision formats clamp; the others keep values above 1 or below 0 as given.
  if (IsLowPrecision()) {
    for (int i = 0; i < 4; ++i) stored[i] = std::clamp(stored[i], 0.0f, 1.0f);
  }
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = stored;
}

// Goes through SetPixel so that the clear colour is clamped by the same rule as any other write.
void RenderTexture::Clear(const Color& c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

RenderTexture& RenderTexture::GetTemporary(Engine& engine, int width, int height, int depth,
                                           RenderTextureFormat format) {
  auto& targets = Targets(engine);
  targets.Prune();
  for (auto& t : targets.temporaries) {
    RenderTexture& texture = *t.texture;
    // Formats are compared as named: a free ARGB32 target is not lent for a Default request,
    // though both clamp alike.
    if (t.in_use || texture.width() != width || texture.height() != height || texture.depth() != depth ||
        texture.format() != format)
      continue;
    t.in_use = true;
    texture.Clear(Color{0, 0, 0, 0});
    return texture;
  }
  // Throws on bad sizes before anything is pooled.
  RenderTexture& made = engine.CreateObject<RenderTexture>(
      fmt::format("TempBuffer {}x{}", width, height), width, height, depth, format);
  targets.temporaries.push_back({Ref<RenderTexture>(&made), true});
  return made;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  // Id 0: made outside any engine, so never pooled.
  if (!texture || !texture->alive() || texture->GetInstanceID() == 0) return;
  auto& targets = Targets(texture->engine());
  // A texture that is not in the pool matches no entry, and releasing twice just clears the flag
  // again.
  for (auto& t : targets.temporaries)
    if (t.texture.get() == texture) t.in_use = false;
}

RenderTexture* RenderTexture::active(Engine& engine) { return Targets(engine).active.get(); }

void RenderTexture::set_active(Engine& engine, RenderTexture* texture) { Targets(engine).active = texture; }

}  // namespace kiln
