#include "quarl/spring_panel.h"

#include <cmath>

#include "kiln/engine.h"

namespace quarl {

SpringPanel& SpringPanel::Begin(kiln::GameObject& go, const kiln::Vector3& pos, float strength) {
  SpringPanel* panel = go.GetComponent<SpringPanel>();
  if (!panel) panel = &go.AddComponent<SpringPanel>();
  panel->target = pos;
  panel->strength = strength;
  panel->set_enabled(true);
  return *panel;
}

void SpringPanel::Update() {
  const float dt = engine().time().deltaTime();
  const kiln::Vector3 current = transform().localPosition();
  // Frame-rate independent exponential approach.
  const float keep = std::exp(-strength * dt);
  const kiln::Vector3 next = target + (current - target) * keep;
  if ((next - target).sqrMagnitude() < 1e-6f) {
    transform().set_localPosition(target);
    set_enabled(false);
    return;
  }
  transform().set_localPosition(next);
}

}  // namespace quarl
