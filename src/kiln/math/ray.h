#pragma once

#include "kiln/math/vector3.h"

namespace kiln {

// Half-line from origin; the direction is stored normalised.
struct Ray {
  Vector3 origin;
  Vector3 direction;

  constexpr Ray() = default;
  Ray(const Vector3& origin_value, const Vector3& direction_value)
      : origin(origin_value), direction(direction_value.normalized()) {}

  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kiln
