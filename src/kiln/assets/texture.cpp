#include "kiln/assets/texture.h"

#include <algorithm>
#include <cstring>

#include "kiln/assets/image_codec.h"

namespace kiln {
namespace {
// Files store the top row first; textures keep the bottom row first.
std::vector<uint8_t> FlipRows(std::span<const uint8_t> rgba, int width, int height) {
  std::vector<uint8_t> out(rgba.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + row * static_cast<size_t>(height - 1 - y), rgba.data() + row * static_cast<size_t>(y),
                row);
  return out;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipmap_(mipChain) {
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {};
  // Out-of-range reads clamp, as with a clamped sampler.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(width_) * height_);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = {pixels_[i * 4], pixels_[i * 4 + 1], pixels_[i * 4 + 2], pixels_[i * 4 + 3]};
  return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * height_) return false;
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels_[i * 4] = pixels[i].r;
    pixels_[i * 4 + 1] = pixels[i].g;
    pixels_[i * 4 + 2] = pixels[i].b;
    pixels_[i * 4 + 3] = pixels[i].a;
  }
  return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
  auto image = image_codec::Decode(bytes);
  if (!image) return false;
  width_ = image->width;
  height_ = image->height;
  format_ = image->has_alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  pixels_ = FlipRows(image->rgba, width_, height_);
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (pixels_.empty()) return {};
  return image_codec::EncodePng(width_, height_, FlipRows(pixels_, width_, height_));
}

}  // namespace kiln
