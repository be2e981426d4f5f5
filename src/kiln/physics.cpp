/*
 * Answers 3D ray and sphere queries by testing every eligible collider in turn, with no spatial
 * index. One shared filter picks the colliders and orders them by instance id; each collider then
 * does its own shape test. The other two ray casts are built on the one that collects and sorts
 * all hits, so they agree on which hit is nearest.
 */
#include "kiln/physics.h"

#include <algorithm>
#include <cmath>

#include "kiln/engine.h"
#include "kiln/physics_settings.h"

namespace kiln {

namespace {

// An explicit choice in the query wins; UseGlobal, or a value outside the enum, falls through to
// the engine's setting.
bool HitsTriggers(Engine& engine, QueryTriggerInteraction triggers) {
  switch (triggers) {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    case QueryTriggerInteraction::UseGlobal: break;
  }
  return PhysicsSettings::Of(engine).queriesHitTriggers;
}

// Taking part in this query, in creation order.
std::vector<Collider*> Candidates(Engine& engine, int32_t layerMask, QueryTriggerInteraction triggers) {
  // Resolved once, so one query treats all triggers alike.
  const bool with_triggers = HitsTriggers(engine, triggers);
  std::vector<Collider*> out = engine.FindObjectsOfType<Collider>();
  std::erase_if(out, [&](Collider* c) {
    return !c->enabled || c->destroying() || !LayerInMask(c->gameObject().layer(), layerMask) ||
           (c->isTrigger && !with_triggers);
  });
  // Sorting by id fixes the order whatever order the search returns; both the overlap result and
  // the ties between ray hits depend on it.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

// A ray that reaches nothing: no direction, or a length that is not one.
bool Reaches(const Ray& ray, float maxDistance) {
  // A NaN direction fails the first comparison. A maxDistance of zero or infinity passes.
  return ray.direction.sqrMagnitude() > 0 && maxDistance >= 0 && !std::isnan(maxDistance);
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(Engine& engine, const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (!Reaches(ray, maxDistance)) return hits;
  for (Collider* c : Candidates(engine, layerMask, triggers))
    if (auto hit = c->Raycast(ray, maxDistance)) hits.push_back(*hit);
  // Stable, so equal distances keep creation order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(Engine& engine, const Ray& ray, float maxDistance, int32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  // Costs as much as collecting every hit, since all candidates are tested and sorted before the
  // first is taken.
  auto hits = RaycastAll(engine, ray, maxDistance, layerMask, triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

int Physics::RaycastNonAlloc(Engine& engine, const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int32_t layerMask, QueryTriggerInteraction triggers) {
  auto hits = RaycastAll(engine, ray, maxDistance, layerMask, triggers);
  // With 5 hits and room for 3, the nearest 3 are written and 3 is returned. With fewer hits, the
  // rest of the span keeps its old contents.
  const size_t n = std::min(hits.size(), results.size());
  std::copy_n(hits.begin(), n, results.begin());
  return static_cast<int>(n);
}

std::vector<Collider*> Physics::OverlapSphere(Engine& engine, const Vector3& position, float radius,
                                              int32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  // Negated so that a NaN radius is refused along with negative ones; zero still tests as a point.
  if (!(radius >= 0)) return out;
  for (Collider* c : Candidates(engine, layerMask, triggers))
    if (c->OverlapsSphere(position, radius)) out.push_back(c);
  return out;
}

}  // namespace kiln
