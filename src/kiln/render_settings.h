#pragma once
// Render-side settings and components that scripts set headless: the active
// render pipeline's transparent-texture switches, post-processing volumes
// and their profiles, the scene's reflection settings, and light probes
// with their spherical-harmonics coefficients.

#include <array>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/behaviour.h"
#include "kiln/math/vector3.h"

namespace kiln {

class Engine;

struct RenderPipelineSettings {
  bool supportsUITransparentTexture = false;
  bool supportsCameraTransparentTexture = false;
  float uiTransparentDownsampling = 1;
  float transparentDownsampling = 1;

  static RenderPipelineSettings& Of(Engine& engine);
};

// The post-processing settings a volume applies.
class VolumeProfile : public Object {};

// A post-processing volume of the render pipeline.
class Volume : public Behaviour {
 public:
  bool isGlobal = true;
  float weight = 1;
  float priority = 0;
  VolumeProfile* profile() const { return profile_.get(); }
  void set_profile(VolumeProfile* profile) { profile_ = profile; }

 private:
  Ref<VolumeProfile> profile_;
};

// The engine's numbering.
enum class DefaultReflectionMode : int { Skybox = 0, Custom = 1 };

// The scene's lighting settings that client code sets.
struct RenderSettings {
  DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
  // The reflection used in Custom mode (a cubemap), held weakly.
  Ref<Texture> customReflection;

  static RenderSettings& Of(Engine& engine);
};

// Third-order spherical harmonics: 9 coefficients for each of r, g, b.
struct SphericalHarmonicsL2 {
  std::array<std::array<float, 9>, 3> coefficients{};
  float operator()(int channel, int coefficient) const { return coefficients[channel][coefficient]; }
};

struct LightProbes {
  struct Probe {
    Vector3 position;
    SphericalHarmonicsL2 sh;
  };
  std::vector<Probe> probes;

  // Inverse-distance blend of the probes (the probe itself when standing on
  // one); all zeros when there are none.
  SphericalHarmonicsL2 GetInterpolatedProbe(const Vector3& position) const;

  static LightProbes& Of(Engine& engine);
};

}  // namespace kiln
