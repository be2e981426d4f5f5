/*
 * Delivers an event by function name, passing on only its string parameter; a dead or inactive
 * target returns false without the warning a missing receiver gets.
 */
#include "kiln/animation_events.h"

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {

bool AnimationEvents::Fire(GameObject& target, const AnimationEvent& event) {
  if (!target.alive() || !target.activeInHierarchy()) return false;
  if (target.DeliverMessage(event.functionName, event.stringParameter)) return true;
  target.engine().debug().LogWarning(
      fmt::format("AnimationEvent '{}' on object '{}' has no receiver!", event.functionName, target.name()));
  return false;
}

}  // namespace kiln
