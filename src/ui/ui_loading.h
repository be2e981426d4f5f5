#pragma once
// UILoading ("ui_loading"): the screen of start-up, downloads and restarts:
// background, progress bar eased towards a target, labels, logo, account
// icon, particles and its own looping music. Background, bar and logo may
// come from a folder of alternative art that the player chose; the art and
// the music are put up once per screen, however often it is initialised.

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/audio_source.h"
#include "quarl/object_link.h"
#include "quarl/ui_label.h"
#include "quarl/ui_slider.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_widget.h"
#include "ui/ui_base.h"

namespace vorn {

struct LoadingConfig {
  std::string PackageName;
  std::string LoadingDir;
  int32_t LoadingBar = 0;   // > 0: the folder has its own bar
  int32_t LoadingLogo = 0;  // > 0: the folder has its own logo
};

// The art folder chosen for this screen, with its bar and logo flags.
struct LoadingArt {
  std::string dir;
  int32_t bar = 0;
  int32_t logo = 0;
  bool operator==(const LoadingArt&) const = default;
};

class UILoading : public UIBase {
 public:
  static constexpr const char* kDefaultDir = "AssetEN";
  static constexpr int kNotchOffset = 89;
  static constexpr double kDesignWidth = 1080;

  quarl::ObjectLink<quarl::UILabel> VersionLabel;
  quarl::ObjectLink<quarl::UILabel> MessageLabel;
  quarl::ObjectLink<quarl::UILabel> ProgressLabel;
  quarl::ObjectLink<quarl::UISlider> ProgressSlider;
  quarl::ObjectLink<quarl::UISprite> LogoSprite;
  quarl::ObjectLink<quarl::UIWidget> AnchorWidget;
  quarl::ObjectLink<quarl::UIWidget> AnchorLogo;
  quarl::ObjectLink<quarl::UIWidget> BottomProgress;
  quarl::ObjectLink<quarl::UISprite> IconAccount;
  quarl::ObjectLink<quarl::UILabel> AccountLabel;
  std::vector<LoadingConfig> Configs;
  std::vector<LoadingConfig> NewConfigs;

  void Init();
  void SetVersionLabel(const std::string& version);
  void SetMessageLabel(const std::string& message);
  void SetProgressLabel(const std::string& progress);
  void SetProgress(float progress, bool notify);
  void SetProgress(float progress, float step, bool notify);
  void SetBottomActive(bool active);
  void SetIconAccountActive(bool active);
  // Every particle system of the screen, inactive ones included.
  void PlayParticleAll(bool play);
  void OnIconAccountClick(kiln::GameObject* go);

  // The art this screen would take now (folder choice, marker untouched).
  LoadingArt ConfiguredArt() const;
  const std::string& bgmPath() const { return bgm_path_; }
  float progressStep() const { return progress_step_; }

  // One frame of the eased bar, `dt` seconds long.
  void StepBar(float dt);

 protected:
  void Update() override;
  void OnDestroy() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  void PutUpArt();
  // The stored art of the last player, or none (empty folder).
  LoadingArt StoredArt() const;
  // Background children named "anchor_<height>": the first one keeps its
  // authored place on screens at least that tall (at the design width).
  void UnanchorOnTallScreens();
  void ReplaceBar(const std::string& dir);
  void ReplaceLogo(const std::string& dir);
  void StartMusic(const std::string& dir);

  float progress_ = 0;
  float progress_step_ = 0;
  bool progress_notify_ = false;
  std::string bgm_path_;
  bool art_up_ = false;
};

}  // namespace vorn
