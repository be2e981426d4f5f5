#pragma once
// The physics engine's switches, per engine (engine.instances()). Headless
// physics steps nothing, but scripts switch these and read them back.

namespace kiln {

class Engine;

struct PhysicsSettings {
  bool autoSimulation = true;
  // Whether queries that leave it to the settings hit trigger colliders.
  bool queriesHitTriggers = true;
  bool queriesHitTriggers2D = true;

  static PhysicsSettings& Of(Engine& engine);
};

}  // namespace kiln
