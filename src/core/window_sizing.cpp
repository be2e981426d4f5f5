#include "core/window_sizing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr int32_t kReferenceHeight = 1080;

int32_t ClampToInt32(double value) {
  if (!(value > 0)) return 0;  // also NaN
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace

HorizontalSize SizeHorizontal(int32_t width, int32_t height, bool full_screen, int32_t max_width,
                              int32_t max_height) {
  HorizontalSize out{width, height, false, false};
  if (max_width > 0 && !full_screen && max_width < out.width) {
    float ratio = static_cast<float>(max_width) / static_cast<float>(out.width);
    out.height = ClampToInt32(std::floor(ratio * static_cast<float>(out.height)));
    out.width = max_width;
    out.width_capped = true;
  }
  if (max_height > 0 && !full_screen && max_height < out.height) {
    float ratio = static_cast<float>(max_height) / static_cast<float>(out.height);
    out.width = ClampToInt32(std::floor(ratio * static_cast<float>(out.width)));
    out.height = max_height;
    out.height_capped = true;
  }
  return out;
}

PortraitSize SizePortrait(int32_t size, int32_t max_height) {
  PortraitSize out;
  if (size <= 0) size = kReferenceHeight;  // a junk setting must not give a 0 x 0 window
  out.scale = static_cast<float>(size) / static_cast<float>(kReferenceHeight);
  int32_t cap = max_height > 0 ? max_height : kReferenceHeight;
  float scaled = out.scale * static_cast<float>(cap);  // 32-bit, as the size setting is
  int64_t height = ClampToInt32(std::trunc(static_cast<double>(scaled)));
  int64_t width = height * 1440 / 2560;
  out.height = static_cast<int32_t>(height);
  out.width = static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
  return out;
}

}  // namespace vorn
