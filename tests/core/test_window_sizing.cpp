#include "core/window_sizing.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using vorn::SizeHorizontal;
using vorn::SizePortrait;

TEST(WindowSizing, LandscapeCaps) {
  struct Case {
    const char* what;
    int w, h;
    bool full;
    int max_w, max_h;
    int want_w, want_h;
  };
  const std::vector<Case> cases = {
      {"both over", 2560, 1440, false, 1920, 1080, 1920, 1080},
      {"full screen ignores caps", 2560, 1440, true, 1920, 1080, 2560, 1440},
      {"only height over", 1920, 1200, false, 1920, 1080, 1728, 1080},
      {"within caps", 1280, 720, false, 1920, 1080, 1280, 720},
      {"no caps reported", 2560, 1440, false, 0, -1, 2560, 1440},
      {"huge stored size", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), false,
       1920, 1080, 1080, 1080},
  };
  for (const auto& c : cases) {
    auto got = SizeHorizontal(c.w, c.h, c.full, c.max_w, c.max_h);
    EXPECT_EQ(got.width, c.want_w) << c.what;
    EXPECT_EQ(got.height, c.want_h) << c.what;
  }
}

TEST(WindowSizing, Portrait) {
  struct Case {
    const char* what;
    int size, max_h;
    int want_w, want_h;
  };
  const std::vector<Case> cases = {
      {"defaults", 1080, 1080, 607, 1080},
      {"smaller setting", 720, 1080, 405, 720},
      {"larger screen", 1080, 1440, 810, 1440},
      // Without a cap the stored size is the height, not a 0 x 0 window.
      {"no cap", 1080, 0, 607, 1080},
      {"negative cap", 900, -1, 506, 900},
      {"huge stored size", std::numeric_limits<int>::max(), 1080, 1207959551,
       std::numeric_limits<int>::max()},
      {"junk negative size", -5, 1080, 607, 1080},
  };
  for (const auto& c : cases) {
    auto got = SizePortrait(c.size, c.max_h);
    EXPECT_EQ(got.width, c.want_w) << c.what;
    EXPECT_EQ(got.height, c.want_h) << c.what;
  }
}

}  // namespace
