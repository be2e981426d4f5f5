#pragma once

#include "kiln/math/vector3.h"
#include "kiln/object.h"

namespace kiln {

class Collider;
class Transform;

// Where a ray met a collider. A default one is the empty record of a miss.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Ref<Collider> collider;

  Transform* transform() const;  // the collider's, or null
};

}  // namespace kiln
