#pragma once
// Moves an object's local position toward a target with a spring of the
// given strength, on the engine's clock; disables itself on arrival.

#include "kiln/behaviour.h"
#include "kiln/game_object.h"
#include "kiln/math/vector3.h"

namespace quarl {

class SpringPanel : public kiln::Behaviour {
 public:
  // The object's spring panel (added when missing), aimed and enabled.
  static SpringPanel& Begin(kiln::GameObject& go, const kiln::Vector3& pos, float strength);

  kiln::Vector3 target;
  float strength = 10.0f;

 protected:
  void Update() override;
};

}  // namespace quarl
