#pragma once
// The PC window size from the stored size and the platform's caps. Pure
// arithmetic, in 64-bit so a large stored size cannot overflow; results are
// clamped to what a window call takes.

#include <cstdint>

namespace vorn {

struct HorizontalSize {
  int32_t width = 0;
  int32_t height = 0;
  bool width_capped = false;
  bool height_capped = false;
};

// Landscape: `width` × `height` stored; caps apply only when > 0 and not
// full screen; each cap keeps the aspect ratio (32-bit float, floored).
HorizontalSize SizeHorizontal(int32_t width, int32_t height, bool full_screen, int32_t max_width,
                              int32_t max_height);

struct PortraitSize {
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0;  // the stored size over 1080
};

// Portrait, 9:16: height = (size ÷ 1080) × the largest height, truncated;
// width = height × 1440 ÷ 2560. Without a positive cap the height is the
// stored size itself; a stored size <= 0 counts as 1080.
PortraitSize SizePortrait(int32_t size, int32_t max_height);

}  // namespace vorn
