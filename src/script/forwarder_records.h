#pragma once
// Contact records as Lua values for the forwarders: a table per record,
// made in the Lua host's current state (nil without one).
//   collision: collider, gameObject, relativeVelocity, impulse, contactCount,
//              contacts = { {point, normal, separation, thisCollider, otherCollider}, ... }
//   collision2D: collider, otherCollider, gameObject, relativeVelocity, contactCount,
//              contacts = { {point, normal, separation, collider, otherCollider}, ... }
// Vectors are Vector2 / Vector3 values.

#include "lbind/value.h"

namespace kiln {
struct Collision;
struct Collision2D;
}  // namespace kiln

namespace vorn {

lbind::Value CollisionToLua(const kiln::Collision& collision);
lbind::Value Collision2DToLua(const kiln::Collision2D& collision);

}  // namespace vorn
