/*
 * Holds the Vector3 operations for checked indexing, lengths, angles, stepping, projection and
 * reflection. Degenerate inputs return early with a fixed result instead of reaching a division by
 * zero.
 */
#include "kiln/math/vector3.h"

#include <stdexcept>

namespace kiln {
namespace {
// Below this the product of the lengths is too small for a meaningful angle.
constexpr float kAngleEpsilonSqr = 1e-15f;
}  // namespace

float Vector3::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw std::out_of_range("Vector3 index must be 0..2");
  }
}

float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw std::out_of_range("Vector3 index must be 0..2");
  }
}

// Returns zero for vectors too short to have a direction; the Quaternion factories compare with
// Vector3::zero to detect this.
Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  return mag > kNormalizeEpsilon ? *this / mag : zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilonSqr) return 0.0f;
  // Keeps rounding from taking the cosine outside the range of acos, which would give NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

// axis only picks the sign, so its length does not matter. The size is the full angle between the
// vectors, not the angle as seen along axis.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // A negative delta must not pass the squared comparison, since it steps away from target. Equal
  // points return here before the division by distance.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return v;
  return v / Mathf::Sqrt(sqrMag) * maxLength;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrMag = onNormal.sqrMagnitude();
  if (sqrMag < Mathf::Epsilon) return zero;
  // Dividing by the squared length lets onNormal have any non-tiny length: (3, 4, 0) on (2, 0, 0)
  // gives 6 / 4 = 1.5, so (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  const float sqrMag = planeNormal.sqrMagnitude();
  // With no usable normal nothing is removed, matching the zero from Project, so the two results
  // still add up to v.
  if (sqrMag < Mathf::Epsilon) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

// Unlike the projections, this does not divide by the squared length, so inNormal must be unit
// length.
Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

}  // namespace kiln
