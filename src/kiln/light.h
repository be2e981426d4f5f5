#pragma once
// A light of the scene and how it was baked. Nothing is lit headless; the
// values are kept so client code can set and read them.

#include <cstdint>

#include "kiln/behaviour.h"
#include "kiln/math/color.h"

namespace kiln {

// The engine's numbering.
enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightmapBakeType : int32_t { Realtime = 4, Baked = 2, Mixed = 1 };
enum class MixedLightingMode : int32_t { IndirectOnly = 0, Shadowmask = 2, Subtractive = 1 };

// What baking left for a light: which probe-occlusion light and shadow-mask
// channel it owns, and how it was baked.
struct LightBakingOutput {
  int probeOcclusionLightIndex = -1;
  int occlusionMaskChannel = -1;
  LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
  MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
  bool isBaked = false;
};

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  float intensity = 1;
  Color color{1, 1, 1, 1};
  LightBakingOutput bakingOutput;
};

}  // namespace kiln
