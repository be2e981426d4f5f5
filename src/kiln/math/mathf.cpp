/*
 * Provides the out-of-line scalar helpers: span minima and maxima, angle and spring smoothing,
 * rounding, powers of two, gradient noise and sRGB curves. The int conversions round in float
 * first and saturate last, so no input reaches an undefined cast. The noise reads a permutation
 * table fixed at compile time. Nothing here keeps mutable state, so a caller of SmoothDamp must
 * pass the same velocity variable back on each step.
 */
#include "kiln/math/mathf.h"

#include <array>
#include <cstdint>

namespace kiln::Mathf {
namespace {

template <typename T>
T MinOf(std::span<const T> values) {
  if (values.empty()) return T{};
  T result = values[0];
  // A NaN compares false, so a later one is skipped while one in values[0] stays the result.
  for (T v : values.subspan(1)) result = v < result ? v : result;
  return result;
}

template <typename T>
T MaxOf(std::span<const T> values) {
  if (values.empty()) return T{};
  T result = values[0];
  for (T v : values.subspan(1)) result = v > result ? v : result;
  return result;
}

// Converting an out-of-range float to int is undefined behaviour, so clamp first.
int SaturatingToInt(float f) {
  if (std::isnan(f)) return 0;
  // 2^31 is exactly representable; anything at or past it does not fit.
  constexpr float kTwo31 = 2147483648.0f;
  if (f >= kTwo31) return std::numeric_limits<int>::max();
  // Strict here, unlike the test above, because -2^31 itself fits in an int.
  if (f < -kTwo31) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

// A fixed shuffle of 0..255, made here so the noise is the same on every build.
constexpr std::array<std::uint8_t, 256> MakePermutation() {
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x9E3779B9u;
  // Fisher-Yates shuffle: each step only swaps two entries, so p still holds every byte exactly
  // once.
  for (int i = 255; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    const std::uint8_t tmp = p[i];
    p[i] = p[j];
    p[j] = tmp;
  }
  return p;
}

constexpr std::array<std::uint8_t, 256> kPermutation = MakePermutation();

// The masks let PerlinNoise pass xi + 1 = 256, which wraps to entry 0 and keeps the noise seamless
// across its 256-unit period.
int Hash(int x, int y) { return kPermutation[(kPermutation[x & 255] + y) & 255]; }

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Eight gradients: the axes and the diagonals; with these the sum stays in [-1, 1].
float Gradient(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// Lattice coordinate reduced to the 256-period of the table, safe for any finite float.
int LatticeIndex(float floored) {
  // fmod keeps the sign of its input, so -1 stays -1 and is shifted to 255 below.
  float wrapped = std::fmod(floored, 256.0f);
  if (wrapped < 0.0f) wrapped += 256.0f;
  return static_cast<int>(wrapped) & 255;
}

}  // namespace

float Min(std::span<const float> values) { return MinOf(values); }
float Max(std::span<const float> values) { return MaxOf(values); }
int Min(std::span<const int> values) { return MinOf(values); }
int Max(std::span<const int> values) { return MaxOf(values); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Returns target itself rather than current + delta: from 350 to 10 with maxDelta 30 gives 10,
  // not 370. With maxDelta 5 the line below gives 355.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // Written as a negation so that a NaN deltaTime also returns here.
  if (!(deltaTime > 0.0f)) return current;
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Padé-style approximation of exp(-x), good for the small x a frame gives.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by chasing a nearer point: maxSpeed 10 and smoothTime 0.5 cap the gap at 5. The
  // real target is kept in originalTarget for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;

  // A large step can carry the spring past the target; stop on it instead.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  // Picks the equivalent of target nearest to current, so 350 to 10 heads for 370 and the result
  // may leave 0..360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Round(float f) {
  if (!std::isfinite(f)) return f;
  const float lower = std::floor(f);
  const float fraction = f - lower;  // exact for floats
  if (fraction < 0.5f) return lower;
  if (fraction > 0.5f) return lower + 1.0f;
  // A tie goes to whichever neighbour is even: 2.5 has lower 2 and keeps it, -2.5 has lower -3 and
  // moves up to -2.
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int RoundToInt(float f) { return SaturatingToInt(Round(f)); }
int FloorToInt(float f) { return SaturatingToInt(std::floor(f)); }
int CeilToInt(float f) { return SaturatingToInt(std::ceil(f)); }

int NextPowerOfTwo(int value) {
  constexpr int kLargest = 1 << 30;
  // Refusing values above 2^30 also keeps the shift in the loop from overflowing.
  if (value <= 0 || value > kLargest) return 0;
  int power = 1;
  while (power < value) power <<= 1;
  return power;
}

int ClosestPowerOfTwo(int value) {
  constexpr int kLargest = 1 << 30;
  if (value <= 0) return 0;
  if (value >= kLargest) return kLargest;
  const int next = NextPowerOfTwo(value);
  const int previous = next >> 1;
  // For 5 the distances are 1 and 3, giving 4; for 6 both are 2, so the strict test gives 8.
  return (value - previous < next - value) ? previous : next;
}

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const int xi = LatticeIndex(fx);
  const int yi = LatticeIndex(fy);
  const float dx = x - fx;
  const float dy = y - fy;
  const float u = Fade(dx);
  const float v = Fade(dy);

  // Each corner's gradient takes the offset from that corner, hence dx - 1 on the right. On a
  // lattice point u, v and the first offset are all 0, so noise is 0 and the result 0.5.
  const float bottom = LerpUnclamped(Gradient(Hash(xi, yi), dx, dy), Gradient(Hash(xi + 1, yi), dx - 1.0f, dy), u);
  const float top = LerpUnclamped(Gradient(Hash(xi, yi + 1), dx, dy - 1.0f),
                                  Gradient(Hash(xi + 1, yi + 1), dx - 1.0f, dy - 1.0f), u);
  const float noise = LerpUnclamped(bottom, top, v);
  return Clamp01(noise * 0.5f + 0.5f);
}

float GammaToLinearSpace(float value) {
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
  // Negative input takes the linear branch too, so pow never gets a negative base.
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace kiln::Mathf
