/*
 * Produces repeatable pseudo-random numbers from one small state value. Each draw first advances
 * the state through Step and then scales it to the wanted range, so every call uses up exactly one
 * step.
 */
#include "core/vorn_random.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace vorn {
namespace {

// Negating in unsigned arithmetic also works for the smallest int64_t. Seeds 5 and -5 give the
// same sequence.
uint64_t Magnitude(int64_t value) { return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value); }

int64_t LocalSecondsSinceEpoch() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

}  // namespace

// Reducing first keeps the product in range; the remainder is the same.
uint32_t VornRandom::Step(uint64_t value) {
  return static_cast<uint32_t>(((value % kModulus) * kMultiplier + kIncrement) % kModulus);
}

VornRandom::VornRandom() {
  // Keeps the low 32 bits, so objects made within the same second start alike.
  auto truncated = static_cast<int32_t>(static_cast<uint32_t>(LocalSecondsSinceEpoch()));
  seed_ = Step(Magnitude(truncated));
}

VornRandom::VornRandom(int32_t seed) : seed_(Step(Magnitude(seed))) {}

void VornRandom::NextRandomSeed() { seed_ = Step(seed_); }

int32_t VornRandom::Next() {
  NextRandomSeed();
  return static_cast<int32_t>(seed_);
}

int32_t VornRandom::Next(int32_t maxNum) {
  NextRandomSeed();
  // Widened to 64 bits before multiplying. After seed 0 the state is 49297 and the first step
  // makes it 165494, so Next(10) computes 1654940 / 233280 = 7 and returns 8.
  int64_t scaled = static_cast<int64_t>(maxNum) * seed_ / kModulus;
  return static_cast<int32_t>(scaled + 1);
}

int32_t VornRandom::Next(int32_t minNum, int32_t maxNum) {
  NextRandomSeed();
  int64_t span = static_cast<int64_t>(maxNum) - minNum + 1;
  return static_cast<int32_t>(minNum + span * seed_ / kModulus);
}

double VornRandom::Sample() {
  NextRandomSeed();
  return static_cast<double>(seed_) / kModulus;
}

}  // namespace vorn
