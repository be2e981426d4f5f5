/*
 * Wraps stb to measure, decode and encode pictures in memory. Measure and Decode test the leading
 * bytes first, so stb is not called for other formats, and they refuse input whose length does not
 * fit stb's int parameter. Decoded pixels are copied from stb's buffer into the returned Image,
 * which owns them.
 */
#include "kiln/assets/image_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <memory>

namespace kiln::image_codec {
namespace {
// Looks at the signature alone, so a picture cut off after it still passes here and is left for
// stb to judge.
bool IsPngOrJpeg(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return true;
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}
}  // namespace

bool LooksLikeImage(std::span<const uint8_t> bytes) { return IsPngOrJpeg(bytes); }

std::optional<ImageSize> Measure(std::span<const uint8_t> bytes) {
  if (!IsPngOrJpeg(bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  ImageSize size;
  int channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &size.width, &size.height, &channels))
    return std::nullopt;
  return size;
}

std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Image> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // stb reads more formats; the engine takes only these two.
  if (!IsPngOrJpeg(bytes)) return fail("not a PNG or JPEG picture");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture too large");
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb expand the pixels to RGBA whatever the file holds; the
  // unique_ptr frees its buffer on every way out.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), &stbi_image_free);
  if (!data) return fail(stbi_failure_reason() ? stbi_failure_reason() : "decode failed");
  Image image;
  image.width = w;
  image.height = h;
  // channels is the file's own count, not the 4 asked for: 2 is grey with alpha. An RGB file gives
  // false here although its rgba still carries an alpha byte.
  image.has_alpha = channels == 2 || channels == 4;
  image.rgba.assign(data.get(), data.get() + static_cast<size_t>(w) * h * 4);
  return image;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out;
  // The span must match the size exactly: a 2 x 3 picture needs 2 * 3 * 4 = 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return out;
  auto sink = [](void* context, void* data, int size) {
    auto* bytes = static_cast<uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                        bytes + size);
  };
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

}  // namespace kiln::image_codec
