/*
 * Presents the engine's one LightProbes set as a nullable pointer: an empty list reads as null,
 * and setting null empties the list.
 */
#include "kiln/lightmap_settings.h"

#include "kiln/engine.h"

namespace kiln {

LightmapSettings& LightmapSettings::Of(Engine& engine) {
  return engine.instances().GetOrCreate<LightmapSettings>(engine);
}

const LightProbes* LightmapSettings::lightProbes() const {
  const LightProbes& probes = LightProbes::Of(engine_);
  return probes.probes.empty() ? nullptr : &probes;
}

void LightmapSettings::set_lightProbes(const LightProbes* probes) {
  LightProbes& scene = LightProbes::Of(engine_);
  // The getter hands out this same object, so setting it back changes nothing.
  if (probes == &scene) return;
  scene.probes = probes ? probes->probes : std::vector<LightProbes::Probe>{};
}

}  // namespace kiln
