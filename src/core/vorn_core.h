#pragma once
// VornCore: the core service on the start-up scene. The application object
// resets and runs it on every start and restart: the package-update check,
// the move of the lazy-download records into the store, the manifest
// reload, the packaged configuration, the render pipeline, the main font's
// glyph texture, the game language with its right-to-left flag, and the
// device record. A step that fails is logged
// and the next one still runs. One per engine (Instance()). Main thread.

#include <string_view>

#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace quarl {
class UIRoot;
}

namespace vorn {

class VornCore : public kiln::Behaviour {
 public:
  static constexpr std::string_view VERSION_FILE = "version.json";
  static constexpr std::string_view VERSION_FILE_32 = "version_32.json";
  static constexpr std::string_view CONFIG_FILE = "config.json";
  // The resources the render pipeline is installed from.
  static constexpr std::string_view kPostProcessDataPath = "Rendering/PostProcessData";
  static constexpr std::string_view kRenderPipelinePath = "Rendering/RenderPipeline";

  // The core service of the current engine, or null before one is created.
  static VornCore* Instance();
  static int FrameRate();
  static void SetFrameRate(int rate);
  // Set by the last run's language check; false before any.
  static bool IsArabic();
  // All six ASTC block sizes, 4x4 to 12x12.
  static bool IsSupportASTC();

  // Engine settings of a fresh start, and the language and device-number
  // caches emptied.
  void Reset();
  void Run();

  // The steps of Run.
  void CheckPkgUpdate();
  void CheckResaveStreamPrefs();
  void ReloadManifest();
  void InitEngineConfig();
  // Installs the pipeline asset, its forward renderer given the
  // post-process data; without the asset the current pipeline stays.
  void ReloadPipeline();
  // The font names for the game language, and the main font's glyph
  // texture filled with the common ideographs.
  void InitFontTexture();
  void CheckArabic();
  void RecordDeviceInfo();

  // The UI roots of the loading layer, on the active objects tagged
  // "LQuarl" and "LQuarl3D": looked up at each read until one is found,
  // then kept. The 2D root found is made to scale with the screen.
  quarl::UIRoot* loadingUIRoot();
  quarl::UIRoot* loading3DUIRoot();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LogPaths(std::string_view lang);

  bool is_arabic_ = false;
  kiln::Ref<quarl::UIRoot> loading_ui_root_;
  kiln::Ref<quarl::UIRoot> loading_3d_ui_root_;
};

}  // namespace vorn
