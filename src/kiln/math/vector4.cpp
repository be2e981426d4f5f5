/*
 * Implements the Vector4 operations that need an index check, a square root or a guard against
 * zero length, on top of the header's inline arithmetic.
 */
#include "kiln/math/vector4.h"

#include <stdexcept>

namespace kiln {

float Vector4::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw std::out_of_range("Vector4 index must be 0..3");
  }
}

float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw std::out_of_range("Vector4 index must be 0..3");
  }
}

Vector4 Vector4::normalized() const {
  const float mag = magnitude();
  // Lengths up to kNormalizeEpsilon give zero, which avoids dividing by nothing or magnifying
  // rounding noise.
  return mag > kNormalizeEpsilon ? *this / mag : zero;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
  const Vector4 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // Returning target exactly prevents overshoot, and the zero test protects the division below. A
  // negative step skips the range test and moves away from target.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  // At distance 5 with a step of 2, this adds two fifths of delta.
  return current + delta / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
  const float sqrMag = b.sqrMagnitude();
  // Tests the squared length because that is the divisor below.
  if (sqrMag < Mathf::Epsilon) return zero;
  return b * (Dot(a, b) / sqrMag);
}

}  // namespace kiln
