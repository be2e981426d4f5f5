/*
 * Stores and converts pixels held in memory as four bytes each, whatever the format. SetPixel32
 * and SetPixels32 write through Store, which applies the format's alpha rule, while LoadImage and
 * EncodeToPNG flip the rows between file order and texture order. The accessors compute byte
 * offsets from the size, so pixels_ must hold width_ * height_ * 4 bytes whenever the size
 * changes.
 */
#include "kiln/assets/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kiln/assets/image_codec.h"
#include "kiln/engine.h"
#include "kiln/render_texture.h"

namespace kiln {
namespace {
// Files store the top row first; textures keep the bottom row first.
std::vector<uint8_t> FlipRows(std::span<const uint8_t> rgba, int width, int height) {
  // Row y goes to height - 1 - y: with height 3, row 0 lands in row 2 and row 1 stays. Flipping
  // twice restores the input, so one function serves both directions. The input must hold width *
  // height * 4 bytes.
  std::vector<uint8_t> out(rgba.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + row * static_cast<size_t>(height - 1 - y), rgba.data() + row * static_cast<size_t>(y),
                row);
  return out;
}

struct WhiteTexture {
  Ref<Texture2D> texture;
};

constexpr int kWhiteSize = 4;
}  // namespace

Texture2D& Texture2D::whiteTexture(Engine& engine) {
  auto& white = engine.instances().GetOrCreate<WhiteTexture>();
  if (Texture2D* existing = white.texture.get()) return *existing;
  auto& made = engine.CreateObject<Texture2D>("white", kWhiteSize, kWhiteSize, TextureFormat::RGBA32, false);
  std::fill(made.pixels_.begin(), made.pixels_.end(), uint8_t{255});
  made.Apply();
  white.texture = &made;
  return made;
}

bool Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  if (GetInstanceID() == 0) return false;  // never registered: no engine, so no active target
  const RenderTexture* active = RenderTexture::active(engine());
  if (!active) return false;
  // The origin is floored while the size is truncated: x 1.7 with width 2.9 reads columns 1 and 2.
  // Flooring turns -0.5 into -1, which is refused below; a plain cast would make it 0.
  const int x0 = static_cast<int>(std::floor(source.x));
  const int y0 = static_cast<int>(std::floor(source.y));
  const int w = static_cast<int>(source.width);
  const int h = static_cast<int>(source.height);
  // Checked before the first write, so a refused read leaves this texture unchanged.
  if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > active->width() || y0 + h > active->height()) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel32(destX + x, destY + y, Color32(active->GetPixel(x0 + x, y0 + y)));
  return true;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipmap_(mipChain) {
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  // Negative sizes become 0, giving a texture without pixels; the format is kept.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  // Without this, the upper bound for clamp would be -1, below its lower bound, and there is no
  // pixel to return.
  if (width_ == 0 || height_ == 0) return {};
  // Out-of-range reads clamp, as with a clamped sampler.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The index counts pixels, not bytes, and is not checked here; callers keep it in range.
void Texture2D::Store(size_t pixel, Color32 c) {
  uint8_t* p = &pixels_[pixel * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  // A texture without an alpha channel reads opaque whatever was written.
  p[3] = format_ == TextureFormat::RGB24 ? uint8_t{255} : c.a;
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  // Unlike reads, writes outside the texture are dropped, not clamped to the edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Store(static_cast<size_t>(y) * width_ + x, c);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(width_) * height_);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = {pixels_[i * 4], pixels_[i * 4 + 1], pixels_[i * 4 + 2], pixels_[i * 4 + 3]};
  return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * height_) return false;
  for (size_t i = 0; i < pixels.size(); ++i) Store(i, pixels[i]);
  return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
  auto image = image_codec::Decode(bytes);
  if (!image) return false;
  width_ = image->width;
  height_ = image->height;
  format_ = image->has_alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  // Uses the new size, so width_ and height_ must be set first.
  pixels_ = FlipRows(image->rgba, width_, height_);
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (pixels_.empty()) return {};
  return image_codec::EncodePng(width_, height_, FlipRows(pixels_, width_, height_));
}

}  // namespace kiln
