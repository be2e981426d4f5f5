#pragma once
// The 2D collider shapes that overlap queries hit, in the object's XY plane:
// its world position, its turn about Z and its scale at the moment of the query.

#include "kiln/math/vector2.h"
#include "kiln/physics_events.h"

namespace kiln {

class CircleCollider2D : public Collider2D {
 public:
  Vector2 offset = Vector2::zero;
  float radius = 0.5f;

  Vector2 worldCenter() const;
  float worldRadius() const;  // by the larger of the X and Y scales
  bool OverlapsCircle(const Vector2& center, float radius) const override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 offset = Vector2::zero;
  Vector2 size = Vector2::one;

  bool OverlapsCircle(const Vector2& center, float radius) const override;
};

}  // namespace kiln
