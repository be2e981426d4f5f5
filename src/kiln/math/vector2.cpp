/*
 * Holds the Vector2 operations that need a square root, an angle or a checked index, plus Reflect.
 * Inputs too short to have a direction are caught before dividing.
 */
#include "kiln/math/vector2.h"

#include <stdexcept>

namespace kiln {
namespace {
// Below this the product of the lengths is too small for a meaningful angle.
constexpr float kAngleEpsilonSqr = 1e-15f;
}  // namespace

float Vector2::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: throw std::out_of_range("Vector2 index must be 0 or 1");
  }
}

float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: throw std::out_of_range("Vector2 index must be 0 or 1");
  }
}

Vector2 Vector2::normalized() const {
  const float mag = magnitude();
  return mag > kNormalizeEpsilon ? *this / mag : zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
float Vector2::SqrDistance(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude(); }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilonSqr) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1 * 1 - 0 * 0 = 1, so +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // Snapping to the target prevents overshoot and a division by zero. The sign is checked
  // separately because squaring loses it: a negative delta moves away from the target.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  // Comparing squares leaves the square root to vectors that must be shortened.
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return v;
  return v / Mathf::Sqrt(sqrMag) * maxLength;
}

// inNormal must be unit length. (1, -1) off (0, 1) has dot -1 and becomes (1, 1).
Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

}  // namespace kiln
