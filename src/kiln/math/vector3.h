/*
 * Provides a three-float vector value type with inline arithmetic, used by plain copy and holding
 * no shared state. Most operations work on each component separately, while length, distance and
 * equality all rest on the squared magnitude. Simple operations are constexpr and defined here;
 * those declared without a body are implemented elsewhere. The named constants are declared inside
 * the struct and defined after it.
 */
#pragma once

#include "kiln/math/mathf.h"
#include "kiln/math/vector2.h"

namespace kiln {

// Left-handed, Y up: forward is +Z, right is +X, and Cross(right, up) == forward.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kNormalizeEpsilon = 1e-5f;
  // Limit on the squared distance, so vectors closer than about 0.00001 units count as equal in
  // operator==.
  static constexpr float kEqualSqrDistance = 9.99999944e-11f;

  // Only declared here, because a constexpr member of type Vector3 needs the type to be complete,
  // which it is not until the closing brace.
  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 positiveInfinity;
  static const Vector3 negativeInfinity;

  constexpr Vector3() = default;
  // With two arguments z becomes 0, so Vector3(1, 2) is (1, 2, 0).
  constexpr Vector3(float x_value, float y_value, float z_value = 0.0f) : x(x_value), y(y_value), z(z_value) {}
  // Conversions are explicit so mixed 2D/3D arithmetic does not silently pick one.
  constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y) {}
  // Drops z, so a round trip through Vector2 comes back with z set to 0.
  constexpr explicit operator Vector2() const { return {x, y}; }

  // Throws std::out_of_range outside 0..2.
  float operator[](int index) const;
  float& operator[](int index);

  // Avoids the square root, so prefer it when comparing lengths, and square the other side: length
  // < 5 becomes sqrMagnitude() < 25.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }

  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // The divisor is not checked: at run time a zero s yields infinities or NaN components.
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments negates the result, and parallel inputs give zero. For right (1,0,0)
  // and up (0,1,0), z is 1*1 - 0*0 = 1 and the rest is 0, which is forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Picks per component, so the result can differ from both inputs: (1,5,0) and (2,3,0) give
  // (1,3,0).
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // A t outside 0..1 extrapolates past the end points: from x = 0 to x = 10, t = 1.5 gives 15.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Limits t to 0..1 first, so the result stays between a and b; t = 1.5 acts like t = 1.
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static float Distance(const Vector3& a, const Vector3& b);
  // Unsigned angle in degrees, [0, 180].
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle signed by which side of `axis` the turn from `from` to `to` lies on.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Zero when onNormal is zero.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // `v` unchanged when planeNormal is zero.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
};

// These definitions are inline so that each source file may include the header without causing
// duplicate symbols at link time.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
// Lets the scalar stand on the left, as in 2 * v.
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }

// Approximate, like the engine: nearly equal vectors compare equal.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
  // Strictly less than the limit: an x difference of 0.000005 squares to 2.5e-11 and is equal,
  // while 0.00002 squares to 4e-10 and is not. Equality is therefore not transitive. A vector with
  // an infinite or NaN component compares unequal even to itself, because the difference is never
  // a small number.
  return (a - b).sqrMagnitude() < Vector3::kEqualSqrDistance;
}

}  // namespace kiln
