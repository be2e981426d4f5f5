#pragma once
// Render-side settings and components that scripts set headless: the active
// render pipeline's transparent-texture switches, post-processing volumes
// and their profiles, the scene's sky, fog, ambient light and reflections,
// and light probes with their spherical-harmonics coefficients.

#include <array>
#include <cstdint>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/assets/texture.h"
#include "kiln/behaviour.h"
#include "kiln/math/color.h"
#include "kiln/math/vector3.h"
#include "kiln/object.h"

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
enum class FogMode : int32_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode : int32_t { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class DefaultReflectionMode : int { Skybox = 0, Custom = 1 };

// The running scene's lighting environment; one per engine, as there is one
// active scene to draw. Starts at the engine's defaults.
struct RenderSettings {
  Ref<Material> skybox;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  AmbientMode ambientMode = AmbientMode::Skybox;
  Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
  Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
  Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
  float ambientIntensity = 1;
  float reflectionIntensity = 1;
  DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
  // The reflection used in Custom mode (a cubemap), held weakly.
  Ref<Texture> customReflection;

  // The flat ambient colour is the sky colour under another name.
  const Color& ambientLight() const { return ambientSkyColor; }
  void set_ambientLight(const Color& color) { ambientSkyColor = color; }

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
