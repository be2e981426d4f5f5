#pragma once
// SceneData: a scene's baked lighting as an asset of a package: its render
// settings (sky, fog, ambient light, reflections), its lightmap and
// shadow-mask textures, its light probes and, per mesh renderer, which
// lightmap it uses and where (RendererRef). Applied by LightmapBehaviour.
//
// Stored as a JSON file of asset type "SceneData" whose keys are the field
// names below; textures, the sky material and the reflection cubemap are
// named by their asset paths in the same package. A file that is not such
// an object, a field of the wrong kind, an unknown mode, a missing texture
// or a list past its limit refuses the whole asset. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/assets/texture.h"
#include "kiln/math/color.h"
#include "kiln/math/vector4.h"
#include "kiln/object.h"
#include "kiln/render_settings.h"

namespace kiln {
class Engine;
}

namespace vorn {

// One mesh renderer's use of the scene's lightmaps.
struct RendererRef {
  int RendererIndex = 0;  // among the object's mesh renderers
  int LightmapIndex = -1;  // into the asset's lightmaps; negative for none
  kiln::Vector4 LightmapOffsetScale{1, 1, 0, 0};  // scale x, y, offset z, w
  std::string RendererName;
  std::string RendererPath;  // below the object that carries the behaviour
};

class SceneData : public kiln::Object {
 public:
  static constexpr std::string_view kAssetType = "SceneData";
  static constexpr size_t kMaxLightmaps = 1024;
  static constexpr size_t kMaxRendererRefs = 1 << 16;
  static constexpr size_t kMaxLightProbes = 1 << 16;

  kiln::Ref<kiln::Material> Skybox;
  bool Fog = false;
  kiln::Color FogColor{0, 0, 0, 0};
  kiln::AmbientMode AmbientMode = kiln::AmbientMode::Flat;
  kiln::Color AmbientLight{0, 0, 0, 0};
  kiln::Color AmbientEquatorColor{0, 0, 0, 0};
  kiln::Color AmbientGroundColor{0, 0, 0, 0};
  float AmbientIntensity = 1;
  kiln::DefaultReflectionMode DefaultReflectionMode = kiln::DefaultReflectionMode::Skybox;
  kiln::Ref<kiln::Texture> CustomReflection;
  float ReflectionIntensity = 1;
  float FogDensity = 0;
  kiln::FogMode FogMode = kiln::FogMode::Linear;
  float FogStartDistance = 0;
  float FogEndDistance = 0;
  bool UseLoadScene = false;
  std::vector<kiln::Ref<kiln::Texture2D>> LightmapColors;
  std::vector<kiln::Ref<kiln::Texture2D>> ShadowMasks;  // a gone or missing one: no shadow mask
  std::optional<kiln::LightProbes> LightProbes;
  std::vector<RendererRef> RendererRefs;

  // Drops the lightmaps, shadow masks, probes and renderer references.
  void Release();

  // Makes "SceneData" a type the engine's packages can hold (once per engine).
  static void RegisterAssetType(kiln::Engine& engine);
};

}  // namespace vorn
