/*
 * Turns the absence of a current engine into an exception, so callers get a reference without
 * testing.
 */
#include "res/current_engine.h"

#include <stdexcept>

#include "kiln/engine.h"

namespace vorn {

kiln::Engine& CurrentEngine() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("the resource layer needs a current engine");
  return *engine;
}

}  // namespace vorn
