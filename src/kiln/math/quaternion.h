#pragma once

#include "kiln/math/vector3.h"

namespace kiln {

// Unit quaternion rotation. Angles are in degrees; positive angles turn
// clockwise when looking along the axis (left-handed). Euler angles apply Z
// first, then X, then Y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // Defaults to identity rather than the engine's all-zero value, which is no rotation at all.
  float w = 1.0f;

  // Dot products above 1 - this count as the same rotation.
  static constexpr float kDotEpsilon = 1e-6f;

  static const Quaternion identity;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}

  // Throws std::out_of_range outside 0..3.
  float operator[](int index) const;
  float& operator[](int index);

  // Each angle in [0, 360). At gimbal lock (x = +-90) z is 0 and y carries the turn.
  Vector3 eulerAngles() const;
  Quaternion normalized() const { return Normalize(*this); }
  // Angle in [0, 360]; the axis is right for a near-identity rotation.
  void ToAngleAxis(float& angle, Vector3& axis) const;

  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // A zero axis gives identity.
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation whose forward is `forward` and whose up is as close to `upwards`
  // as possible. Zero forward gives identity; an upwards parallel to forward
  // falls back to the shortest turn from +Z.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  // Shortest rotation taking the direction of `from` to that of `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Conjugate over squared length; zero gives identity.
  static Quaternion Inverse(const Quaternion& q);
  // Zero (or too small to scale) gives identity.
  static Quaternion Normalize(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations, [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Both interpolations take the short way round and return a unit quaternion.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Steps at most maxDegreesDelta from `from` towards `to`, never past it.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  // From a pure rotation basis given as its three columns (right, up, forward).
  static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: (a * b) * v == a * (b * v).
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  const float x2 = q.x * 2.0f;
  const float y2 = q.y * 2.0f;
  const float z2 = q.z * 2.0f;
  const float xx = q.x * x2;
  const float yy = q.y * y2;
  const float zz = q.z * z2;
  const float xy = q.x * y2;
  const float xz = q.x * z2;
  const float yz = q.y * z2;
  const float wx = q.w * x2;
  const float wy = q.w * y2;
  const float wz = q.w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

// Same orientation within the engine's tolerance. q and -q are the same
// rotation but do not compare equal, as in the engine.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) > 1.0f - Quaternion::kDotEpsilon;
}

}  // namespace kiln
