#pragma once
// Overlap queries over the 2D colliders of one engine, on the same terms as
// the 3D ones (enabled, active, layer in the mask, triggers by the settings).

#include <cstdint>
#include <vector>

#include "kiln/math/vector2.h"
#include "kiln/physics.h"
#include "kiln/physics_events.h"

namespace kiln {

class Engine;

class Physics2D {
 public:
  // The overlapping collider lowest in Z (the earliest made among equals), or null.
  static Collider2D* OverlapCircle(Engine& engine, const Vector2& point, float radius,
                                   int32_t layerMask = Physics::DefaultRaycastLayers);
  // All of them, lowest in Z first.
  static std::vector<Collider2D*> OverlapCircleAll(Engine& engine, const Vector2& point, float radius,
                                                   int32_t layerMask = Physics::DefaultRaycastLayers);
};

}  // namespace kiln
