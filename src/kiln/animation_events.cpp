#include "kiln/animation_events.h"

#include "kiln/engine.h"

namespace kiln {

bool AnimationEvents::Fire(GameObject& target, const AnimationEvent& event) {
  if (!target.alive() || !target.activeInHierarchy()) return false;
  if (target.DeliverMessage(event.functionName, event.stringParameter)) return true;
  target.engine().debug().LogWarning("AnimationEvent '" + event.functionName + "' on object '" + target.name() +
                                     "' has no receiver!");
  return false;
}

}  // namespace kiln
