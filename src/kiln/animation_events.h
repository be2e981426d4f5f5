#pragma once
// Animation events: a clip's event names a function and carries a string;
// the animator delivers it, by that function name, to the object's
// receivers (GameObject message handlers), as the engine calls a method of
// that name on the object's behaviours. Nothing is animated here: the host
// or a test fires an event when the clip reaches it.

#include "kiln/assets/animation_clip.h"

namespace kiln {

class GameObject;

class AnimationEvents {
 public:
  // False, with the engine's warning, when the object has no receiver.
  static bool Fire(GameObject& target, const AnimationEvent& event);
};

}  // namespace kiln
