/*
 * Marks the object persistent before the derived class's start-up code runs.
 */
#include "core/dont_destroy_on_load.h"

#include "kiln/engine.h"

namespace vorn {

void DontDestroyOnLoad::Awake() {
  engine().DontDestroyOnLoad(&gameObject());
  OnAwake();
}

}  // namespace vorn
