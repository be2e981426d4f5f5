#pragma once
// PNG/JPEG decoding and PNG encoding (stb), kept out of the public headers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kiln::image_codec {

struct Image {
  int width = 0;
  int height = 0;
  bool has_alpha = false;
  std::vector<uint8_t> rgba;  // top row first, as files store it
};

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size a PNG or JPEG header declares, without decoding; none when the
// bytes are not such a picture.
std::optional<ImageSize> Measure(std::span<const uint8_t> bytes);
// Empty with `error` set when the bytes are not a PNG or JPEG picture.
std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
bool LooksLikeImage(std::span<const uint8_t> bytes);
// RGBA rows, top row first.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);

}  // namespace kiln::image_codec
