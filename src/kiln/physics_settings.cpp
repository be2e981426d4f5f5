/*
 * Finds the physics switches in the engine's own instance store.
 */
#include "kiln/physics_settings.h"

#include "kiln/engine.h"

namespace kiln {

PhysicsSettings& PhysicsSettings::Of(Engine& engine) { return engine.instances().GetOrCreate<PhysicsSettings>(); }

}  // namespace kiln
