#pragma once
// VornRandom: the deterministic generator x = (x * 9301 + 49297) mod 233280.
// Unsigned arithmetic throughout, so no seed overflows and no result is
// negative; randomSeed stays in 0..233279.

#include <cstdint>

namespace vorn {

class VornRandom {
 public:
  static constexpr uint32_t kModulus = 233280;
  static constexpr uint32_t kMultiplier = 9301;
  static constexpr uint32_t kIncrement = 49297;

  // Seeded from the local time in whole seconds since 1970.
  VornRandom();
  explicit VornRandom(int32_t seed);

  void NextRandomSeed();
  // 0..233279.
  int32_t Next();
  // 1..maxNum for a positive maxNum.
  int32_t Next(int32_t maxNum);
  // minNum..maxNum.
  int32_t Next(int32_t minNum, int32_t maxNum);
  // [0, 1).
  double Sample();
  double NextDouble() { return Sample(); }

  int32_t randomSeed() const { return static_cast<int32_t>(seed_); }

 private:
  static uint32_t Step(uint64_t value);
  uint32_t seed_;
};

}  // namespace vorn
