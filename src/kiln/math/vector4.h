/*
 * Provides a four-float vector value type in the same style as Vector3, with w treated as an
 * ordinary fourth component throughout. Lengths, dot products and equality therefore include w,
 * and nothing here divides by it. Cheap operations are constexpr and inline, while those with
 * guards or square roots live in the source file. Conversions to and from the smaller vectors must
 * be written out.
 */
#pragma once

#include "kiln/math/mathf.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"

namespace kiln {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // normalized() returns zero for vectors whose length is not above this.
  static constexpr float kNormalizeEpsilon = 1e-5f;
  // Compared with a squared distance, so it stands for a distance of about 0.00001.
  static constexpr float kEqualSqrDistance = 9.99999944e-11f;

  // Defined below the struct, since a constexpr object of this type cannot be created while the
  // type is still incomplete.
  static const Vector4 zero;
  static const Vector4 one;
  static const Vector4 positiveInfinity;
  static const Vector4 negativeInfinity;

  constexpr Vector4() = default;
  // Omitted trailing components are 0, so Vector4(1, 2) is (1, 2, 0, 0).
  constexpr Vector4(float x_value, float y_value, float z_value = 0.0f, float w_value = 0.0f)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}
  // Missing components become 0; dropped ones are discarded.
  constexpr explicit Vector4(const Vector2& v) : x(v.x), y(v.y) {}
  constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr explicit operator Vector2() const { return {x, y}; }
  // Does not divide by w: (2, 4, 6, 2) becomes (2, 4, 6).
  constexpr explicit operator Vector3() const { return {x, y, z}; }

  // Throws std::out_of_range outside 0..3.
  float operator[](int index) const;
  // Returns a reference, so v[3] = 1 writes w in place.
  float& operator[](int index);

  // Includes w, so a vector (3, 4, 0, 1) gives 26, not 25.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  // A vector too short to normalize is overwritten with zero, not left as it was.
  void Normalize() { *this = normalized(); }

  constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  // A zero s is not checked and gives infinities or NaN at run time.
  constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  // Chooses each component separately, so the result may mix a and b.
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  // A t below 0 or above 1 continues along the line beyond a or b.
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  // The clamp keeps the result between a and b for a t outside 0..1.
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
  static float Distance(const Vector4& a, const Vector4& b);
  // Moves by at most maxDistanceDelta and stops on target. A negative distance moves away from
  // target without a limit.
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  // Zero when b is zero.
  static Vector4 Project(const Vector4& a, const Vector4& b);
};

// Inline definitions let many source files include this header and still share a single object for
// each constant.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
// Unlike normalized(), this has no guard for a zero divisor.
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }

// Approximate, like the engine: nearly equal vectors compare equal.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
  // The components' differences add up: four differences of 0.000006 sum to 1.44e-10 when squared,
  // so the vectors are unequal although one such difference alone would pass.
  return (a - b).sqrMagnitude() < Vector4::kEqualSqrDistance;
}

}  // namespace kiln
