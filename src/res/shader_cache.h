#pragma once
// ShaderCache: shaders by name for everything that makes materials or
// passes at run time. It answers from its own table, from the engine's
// shaders (built in or already loaded), or by opening the shader package
// that a folder's shader map names ("shaders/{folder}.bytes").
//
// A package is opened once: the cache holds one reference on each package
// it opened and gives them back on Clear. Nothing is reported; a missing
// package, map, entry or shader gives null. State belongs to the current
// engine. Main thread only; every package load here is synchronous.

#include <string>
#include <string_view>

namespace kiln {
class AssetBundle;
class Shader;
}  // namespace kiln

namespace vorn {

class ShaderCache {
 public:
  static constexpr std::string_view HairGaussianBlurFlow = "Character/Hair/Gaussian Blur Flow";
  static constexpr std::string_view ScreenBlur = "Hidden/Custom/Screen Blur";
  // Not read by Initialize: its shaders are loaded where they are used.
  static constexpr std::string_view kSkippedFolder = "Beauty";

  // Empties the cache (the maps stay), reads every configured shader
  // folder and loads the two blur shaders.
  static void Initialize();
  static void LoadShaders(std::string_view bundleName);
  static kiln::Shader* LoadShader(std::string_view shaderName);
  // Loads the asset as a shader and caches it under its own name; null
  // when the package holds no such shader.
  static kiln::Shader* AddShader(std::string_view assetName, kiln::AssetBundle& ab);
  static void Clear();

  // The blur shaders of the hair-shadow and screen-blur passes; the passes
  // read them when they are made.
  static kiln::Shader* HairShadowBlurShader();
  static kiln::Shader* ScreenBlurShader();

  // Packages the cache holds a reference on (for tests and diagnostics).
  static size_t HeldPackageCount();

  static std::string PackageUrl(std::string_view bundleName);
};

}  // namespace vorn
