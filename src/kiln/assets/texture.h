#pragma once
// Textures with real pixels on the CPU side. Nothing is uploaded anywhere;
// `Apply` only counts, so tests can see that a caller finished its edits.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kiln/math/color32.h"
#include "kiln/math/rect.h"
#include "kiln/object.h"

namespace kiln {

class Engine;

// Values as scripts and stored data know them.
enum class TextureFormat : int { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture : public Object {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  // The pixel as a draw samples it; coordinates already inside the texture.
  virtual Color Texel(int /*x*/, int /*y*/) const { return {0, 0, 0, 0}; }

 protected:
  int width_ = 0;
  int height_ = 0;
};

class Texture2D : public Texture {
 public:
  Texture2D() : Texture2D(0, 0) {}
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  TextureFormat format() const { return format_; }
  bool mipmap() const { return mipmap_; }
  // Pixels as RGBA32, bottom row first (the engine's convention).
  const std::vector<uint8_t>& raw() const { return pixels_; }

  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);
  std::vector<Color32> GetPixels32() const;
  // False (texture unchanged) when the count is not width*height.
  bool SetPixels32(std::span<const Color32> pixels);
  void Apply() { ++apply_count_; }
  int apply_count() const { return apply_count_; }
  // Clears to transparent black at the new size.
  void Reinitialize(int width, int height);

  // The active render texture's pixels in `source` (bottom-left origin)
  // into this texture at (destX, destY), eight bits per channel. Nothing,
  // and false, without an active target or when `source` leaves it; pixels
  // falling outside this texture are dropped.
  bool ReadPixels(const Rect& source, int destX, int destY);

  // 4x4 opaque white, one per engine; made again if someone destroyed it.
  static Texture2D& whiteTexture(Engine& engine);

  Color Texel(int x, int y) const override { return static_cast<Color>(GetPixel32(x, y)); }

  // PNG or JPEG. On success the texture takes the picture's size (RGB24
  // when the picture has no alpha, else RGBA32); on failure nothing changes.
  bool LoadImage(std::span<const uint8_t> bytes);
  // Empty when the texture has no pixels.
  std::vector<uint8_t> EncodeToPNG() const;

 private:
  void Store(size_t pixel, Color32 c);
  TextureFormat format_;
  bool mipmap_;
  std::vector<uint8_t> pixels_;
  int apply_count_ = 0;
};

}  // namespace kiln
