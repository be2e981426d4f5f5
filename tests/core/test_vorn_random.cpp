#include "core/vorn_random.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

using vorn::VornRandom;

TEST(VornRandom, SeedZeroGivesTheKnownSequence) {
  VornRandom random(0);
  EXPECT_EQ(random.randomSeed(), 49297);
  EXPECT_EQ(random.Next(), 165494);
  EXPECT_EQ(random.Next(), 127551);
}

TEST(VornRandom, ResultsStayInRangeForAnySeed) {
  for (int32_t seed : {0, 1, -1, 230883, 233279, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(seed);
    VornRandom random(seed);
    EXPECT_GE(random.randomSeed(), 0);
    EXPECT_LT(random.randomSeed(), 233280);
    for (int i = 0; i < 100000; ++i) {
      int32_t x = random.Next();
      ASSERT_GE(x, 0);
      ASSERT_LT(x, 233280);
    }
  }
}

TEST(VornRandom, NegativeSeedsMatchTheirMagnitude) {
  VornRandom positive(12345), negative(-12345);
  EXPECT_EQ(positive.randomSeed(), negative.randomSeed());
}

// Large bounds overflowed signed 32-bit products and came out negative.
TEST(VornRandom, BoundedResultsNeverLeaveTheirRange) {
  struct Case {
    int32_t min, max;
  };
  const Case ranges[] = {{0, 9}, {-5, 5}, {INT_MIN, INT_MAX}, {0, INT_MAX}, {100, 100}};
  VornRandom random(7);
  for (const Case& r : ranges) {
    for (int i = 0; i < 20000; ++i) {
      int32_t x = random.Next(r.min, r.max);
      ASSERT_GE(x, r.min);
      ASSERT_LE(x, r.max);
    }
  }
  for (int32_t max : {1, 10, 9206, 1000000, INT_MAX}) {
    for (int i = 0; i < 20000; ++i) {
      int32_t x = random.Next(max);
      ASSERT_GE(x, 1) << max;
      ASSERT_LE(x, max) << max;
    }
  }
}

TEST(VornRandom, SamplesAreInTheUnitInterval) {
  VornRandom random;
  for (int i = 0; i < 10000; ++i) {
    double x = i % 2 ? random.Sample() : random.NextDouble();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
