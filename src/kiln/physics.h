#pragma once
// Ray casts and overlaps over the shaped colliders of one engine. A
// collider takes part while it is enabled, its object is active in the
// hierarchy and its layer is in the mask; triggers as the query or the
// settings say. Hits come nearest first (equal distances by creation).
// Main thread only: shapes are read from their transforms as they stand.

#include <cstdint>
#include <span>
#include <vector>

#include "kiln/math/mathf.h"
#include "kiln/math/ray.h"
#include "kiln/physics_events.h"

namespace kiln {

class Engine;

// The engine's numbering.
enum class QueryTriggerInteraction : int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Layers outside 0..31 are in no mask.
inline bool LayerInMask(int layer, int32_t layerMask) {
  return layer >= 0 && layer < 32 && (static_cast<uint32_t>(layerMask) >> layer & 1u);
}

class Physics {
 public:
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int32_t AllLayers = -1;

  // The nearest hit, or none.
  static std::optional<RaycastHit> Raycast(Engine& engine, const Ray& ray, float maxDistance = Mathf::Infinity,
                                           int32_t layerMask = DefaultRaycastLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray enters, one hit each.
  static std::vector<RaycastHit> RaycastAll(Engine& engine, const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int32_t layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hits that fit in `results`; returns how many were written.
  static int RaycastNonAlloc(Engine& engine, const Ray& ray, std::span<RaycastHit> results,
                             float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(Engine& engine, const Vector3& position, float radius,
                                              int32_t layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace kiln
