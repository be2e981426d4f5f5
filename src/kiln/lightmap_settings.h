#pragma once
// The running scene's baked lighting: its lightmaps, how they are read, and
// its light probes. One per engine (engine.instances()); renderers point
// into `lightmaps` by their lightmapIndex. Main thread only.

#include <cstdint>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/object.h"
#include "kiln/render_settings.h"

namespace kiln {

class Engine;

// The engine's numbering.
enum class LightmapsMode : int32_t { NonDirectional = 0, CombinedDirectional = 1 };

// One lightmap: its colour, its direction map for directional modes, and
// the shadow mask baked beside it.
struct LightmapData {
  Ref<Texture2D> lightmapColor;
  Ref<Texture2D> lightmapDir;
  Ref<Texture2D> shadowMask;
};

class LightmapSettings {
 public:
  explicit LightmapSettings(Engine& engine) : engine_(engine) {}

  std::vector<LightmapData> lightmaps;
  LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;

  // The scene's probes (those of LightProbes::Of), or null when it has none.
  const LightProbes* lightProbes() const;
  // Copies `probes` into the scene's; null leaves the scene without probes.
  void set_lightProbes(const LightProbes* probes);

  static LightmapSettings& Of(Engine& engine);

 private:
  Engine& engine_;
};

}  // namespace kiln
