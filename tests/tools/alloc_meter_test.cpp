#include "support/alloc_meter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The bound checks of hostile-input tests lean on this meter: it must see a
// large allocation and give it back when freed.
TEST(AllocMeter, SeesPeakAndRelease) {
  vorn_test::AllocMeter meter;
  {
    std::vector<char> big(8 << 20, 'x');
    EXPECT_GE(meter.live_above_start(), size_t{8} << 20);
  }
  EXPECT_GE(meter.peak_above_start(), size_t{8} << 20);
  EXPECT_LT(meter.live_above_start(), size_t{1} << 20);
}

TEST(AllocMeter, CountsAlignedAllocations) {
  struct alignas(64) Block {
    char bytes[1 << 16];
  };
  vorn_test::AllocMeter meter;
  auto blocks = std::make_unique<Block[]>(16);
  EXPECT_GE(meter.live_above_start(), size_t{16} << 16);
}

}  // namespace
