#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>

// Scalar helpers with the engine's names and edge-case behaviour, so ported
// client code keeps its numbers.
namespace kiln::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// The engine's Epsilon is the smallest positive (denormal) float, not FLT_EPSILON.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;

inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float f) { return std::exp(f); }
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float base) { return std::log(f) / std::log(base); }
inline float Log10(float f) { return std::log10(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }

constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
constexpr int Abs(int value) { return value < 0 ? -value : value; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

// Empty ranges give 0, as in the engine.
float Min(std::span<const float> values);
float Max(std::span<const float> values);
int Min(std::span<const int> values);
int Max(std::span<const int> values);
inline float Min(std::initializer_list<float> values) { return Min(std::span<const float>(values.begin(), values.size())); }
inline float Max(std::initializer_list<float> values) { return Max(std::span<const float>(values.begin(), values.size())); }
inline int Min(std::initializer_list<int> values) { return Min(std::span<const int>(values.begin(), values.size())); }
inline int Max(std::initializer_list<int> values) { return Max(std::span<const int>(values.begin(), values.size())); }

// Zero counts as positive.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Not std::clamp: that one is undefined when min > max, the engine's is not.
constexpr float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
constexpr int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

constexpr float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Wraps t into [0, length].
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowardsAngle(float current, float target, float maxDelta);

constexpr bool Approximately(float a, float b) {
  return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Critically damped spring (Game Programming Gems 4, 1.10). A deltaTime <= 0
// leaves value and velocity unchanged rather than dividing by zero.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the engine's Round.
float Round(float f);
// The *ToInt functions saturate at the int range and map NaN to 0 instead of
// hitting an undefined float-to-int conversion.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

// Zero and negatives are not powers of two.
constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
// Smallest power of two >= value; 0 for value <= 0 (as the engine's bit trick
// gives) and for values above 2^30, which have no int answer.
int NextPowerOfTwo(int value);
// Ties go to the larger power; 0 for value <= 0.
int ClosestPowerOfTwo(int value);

// 2D gradient noise in [0, 1]; 0.5 on integer lattice points.
float PerlinNoise(float x, float y);

// sRGB transfer curves.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

}  // namespace kiln::Mathf
