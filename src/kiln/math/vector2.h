/*
 * Defines a 2D float vector with componentwise arithmetic, interpolation and tolerant comparison.
 * Simple operations are constexpr and inline here, while those needing roots, angles or index
 * checks are mostly defined out of line. Lengths build on sqrMagnitude(), and the static and
 * in-place normalising forms both go through normalized(), so they share its cutoff for short
 * vectors.
 */
#pragma once

#include "kiln/math/mathf.h"

namespace kiln {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Below this length normalising would only amplify noise, so it gives zero.
  static constexpr float kNormalizeEpsilon = 1e-5f;
  // == holds when the difference is shorter than about 1e-5.
  static constexpr float kEqualSqrDistance = 9.99999944e-11f;

  // Only declared here, because Vector2 is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;

  constexpr Vector2() = default;
  constexpr Vector2(float x_value, float y_value) : x(x_value), y(y_value) {}

  // Throws std::out_of_range outside 0..1.
  float operator[](int index) const;
  float& operator[](int index);

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector2 normalized() const;
  // A vector no longer than kNormalizeEpsilon becomes zero, so the result is not always unit
  // length.
  void Normalize() { *this = normalized(); }

  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may be neither input: Min of (1, 4) and (3, 2) is (1, 2).
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8. Rounding can leave t = 1
  // slightly off b.
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
  static float Distance(const Vector2& a, const Vector2& b);
  // Cheaper than Distance; compare it with a squared limit.
  static float SqrDistance(const Vector2& a, const Vector2& b);
  // Unsigned angle in degrees, [0, 180].
  static float Angle(const Vector2& from, const Vector2& to);
  // Positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(const Vector2& from, const Vector2& to);
  // Steps by at most maxDistanceDelta and lands exactly on target when within reach.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Keeps the direction and shortens only vectors longer than maxLength.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
};

// inline lets several source files include these definitions without breaking the one-definition
// rule.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
// The divisor is not checked, so callers rule out zero first, as normalized() does with its length
// test.
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }

// Approximate, like the engine: nearly equal vectors compare equal.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
  // Not transitive: x values 0, 0.8e-5 and 1.6e-5 match their neighbours, but the first and last
  // differ. Avoid it for hashing or sorted keys.
  return (a - b).sqrMagnitude() < Vector2::kEqualSqrDistance;
}

}  // namespace kiln
