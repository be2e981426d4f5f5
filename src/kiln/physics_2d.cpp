/*
 * Finds 2D colliders overlapping a circle by filtering and testing all of them, then sorting the
 * matches. The single-result query takes the front of that list, so its cost is the same.
 */
#include "kiln/physics_2d.h"

#include <algorithm>
#include <utility>

#include "kiln/engine.h"
#include "kiln/physics_settings.h"

namespace kiln {

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Engine& engine, const Vector2& point, float radius,
                                                     int32_t layerMask) {
  std::vector<Collider2D*> out;
  // A NaN radius fails this comparison too and gives an empty result.
  if (!(radius >= 0)) return out;
  const bool with_triggers = PhysicsSettings::Of(engine).queriesHitTriggers2D;
  for (Collider2D* c : engine.FindObjectsOfType<Collider2D>()) {
    if (c->enabled && !c->destroying() && LayerInMask(c->gameObject().layer(), layerMask) &&
        (with_triggers || !c->isTrigger) &&
        c->OverlapsCircle(point, radius))
      out.push_back(c);
  }
  // Pairs compare Z first and the id only on equal Z: (1, id 9) comes before (2, id 3), and (1, id
  // 4) before both.
  auto key = [](Collider2D* c) { return std::pair(c->transform().position().z, c->GetInstanceID()); };
  std::sort(out.begin(), out.end(), [&](Collider2D* a, Collider2D* b) { return key(a) < key(b); });
  return out;
}

Collider2D* Physics2D::OverlapCircle(Engine& engine, const Vector2& point, float radius, int32_t layerMask) {
  auto all = OverlapCircleAll(engine, point, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

}  // namespace kiln
