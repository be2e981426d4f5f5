/*
 * Puts up the loading screen's art and music, then moves its progress bar frame by frame. The
 * first Init runs PutUpArt, which settles on one art folder from the player's stored choice and
 * the package's configuration and takes background, bar, logo and music from it. The eased
 * SetProgress stores a target, a step and a notify flag, which StepBar applies to the slider on
 * each Update; the other SetProgress moves the slider at once. ReplaceBar points the slider link
 * at the new bar, so both go on working after the swap. OnDestroy releases the clip that
 * StartMusic loaded.
 */
#include "ui/ui_loading.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/stream_prefs.h"
#include "core/vorn_app.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/engine.h"
#include "kiln/math/mathf.h"
#include "kiln/particle_system.h"
#include "quarl/ui_event_listener.h"
#include "quarl/ui_sound_settings.h"
#include "res/res_cache.h"
#include "ui/loading_art_places.h"
#include "ui/ui_manager.h"
#include "ui/ui_resource_objects.h"

namespace vorn {
namespace {

constexpr std::string_view kLazyMarker = "__lazy_web_download__";
// Share of the player's music volume used here: a setting of 0.8 plays at 0.4.
constexpr float kMusicShare = 0.5f;
constexpr float kCatchUpGap = 0.1f;
constexpr float kCatchUpEnd = 0.99f;

std::string ArtPath(const std::string& dir, std::string_view what) { return fmt::format("Loading/{}/{}", dir, what); }

// "anchor_2000" gives 2000; a missing or non-numeric height counts 0.
int AnchorHeight(std::string_view name) {
  const size_t sep = name.find('_');
  if (sep == std::string_view::npos) return 0;
  std::string_view part = name.substr(sep + 1);
  // Text after a second underscore is cut off, so "anchor_2000_left" also gives 2000.
  part = part.substr(0, part.find('_'));
  int h = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), h);
  // The whole part has to be digits: "anchor_20x" stops at the x and counts 0.
  return ec == std::errc() && end == part.data() + part.size() ? h : 0;
}

kiln::GameObject* Make(kiln::Transform* parent, const std::string& path) {
  return UiResourceObjects::Of(kiln::CurrentEngine()).AddGameObject(parent, path);
}

// Compares the whole word before the first underscore: "anchor" and "anchor_2000" match,
// "anchors_2000" does not.
bool IsAnchorChild(std::string_view name) { return name.substr(0, name.find('_')) == "anchor"; }

void BelowNotch(quarl::UIWidget* widget, kiln::Transform& screen) {
  if (!widget) return;
  // Both edges are tied to the top of the screen (relative 1) and lowered by the same amount, so
  // the widget keeps its height: offsets -20 and -120 become -109 and -209.
  widget->topAnchor.Set(&screen, 1, widget->topAnchor.absolute - UILoading::kNotchOffset);
  widget->bottomAnchor.Set(&screen, 1, widget->bottomAnchor.absolute - UILoading::kNotchOffset);
}

nlohmann::json WriteConfigs(const std::vector<LoadingConfig>& configs) {
  nlohmann::json out = nlohmann::json::array();
  for (const LoadingConfig& c : configs)
    out.push_back({{"PackageName", c.PackageName},
                   {"LoadingDir", c.LoadingDir},
                   {"LoadingBar", c.LoadingBar},
                   {"LoadingLogo", c.LoadingLogo}});
  return out;
}

// Throws when the value is not a list or an entry is not an object; absent keys give an empty name
// or folder and flags of 0. The list is built apart, so a throw leaves the caller's present list
// as it was.
std::vector<LoadingConfig> ReadConfigs(const nlohmann::json& in) {
  if (!in.is_array()) throw std::invalid_argument("a list of loading configs is expected");
  std::vector<LoadingConfig> out;
  for (const nlohmann::json& c : in) {
    if (!c.is_object()) throw std::invalid_argument("a loading config is an object");
    out.push_back({c.value("PackageName", std::string()), c.value("LoadingDir", std::string()),
                   c.value("LoadingBar", 0), c.value("LoadingLogo", 0)});
  }
  return out;
}

// The lazy-download marker of a package, taken away while its art loads
// from the copy on the device and put back (value and all) afterwards.
class MarkerAside {
 public:
  explicit MarkerAside(std::string key) : key_(std::move(key)) {
    StreamPrefs& prefs = StreamPrefs::Instance();
    // Remembered apart from the value, so a marker stored with an empty value is still put back
    // and an absent one is not created.
    had_ = prefs.HasKey(key_);
    if (!had_) return;
    value_ = prefs.GetString(key_, "");
    prefs.DeleteKey(key_);
  }
  // A copy would write the marker back a second time, at the end of its own life.
  MarkerAside(const MarkerAside&) = delete;
  MarkerAside& operator=(const MarkerAside&) = delete;
  ~MarkerAside() {
    if (had_) StreamPrefs::Instance().SetString(key_, value_);
  }

 private:
  std::string key_;
  bool had_ = false;
  std::string value_;
};

}  // namespace

LoadingArt UILoading::StoredArt() const {
  kiln::PlayerPrefs& prefs = engine().prefs();
  const int id = prefs.GetInt("__player_id_key__", 0);
  // Without a positive player id there is no stored choice; the empty folder tells PutUpArt so.
  if (id <= 0) return {};
  const char* side = VornApp::IsPcHorizontal() ? "horizontal_" : "";
  // The choice is kept per player and per layout: player 7 has "__loading_dir_7__", and
  // "__loading_dir_horizontal_7__" on a horizontal desktop screen.
  return {prefs.GetString(fmt::format("__loading_dir_{}{}__", side, id), ""),
          prefs.GetInt(fmt::format("__loading_bar_{}{}__", side, id), 0),
          prefs.GetInt(fmt::format("__loading_logo_{}{}__", side, id), 0)};
}

// The first entry of NewConfigs that names the running package wins, so a later duplicate has no
// effect. With no match the default folder is used with its bar and logo flags off.
LoadingArt UILoading::ConfiguredArt() const {
  const std::string package = VornDef::PkgName();
  for (const LoadingConfig& c : NewConfigs)
    if (c.PackageName == package) return {c.LoadingDir, c.LoadingBar, c.LoadingLogo};
  return {kDefaultDir, 0, 0};
}

void UILoading::Init() {
  // A repeated Init skips this step; otherwise it would add a second background and a second audio
  // source. The icon, particles and account text below are refreshed each time.
  if (!art_up_) {
    art_up_ = true;
    PutUpArt();
  }
  if (quarl::UISprite* icon = IconAccount.get()) {
    icon->gameObject().SetActive(true);
    kiln::Ref<UILoading> self(this);
    // The handler belongs to the icon, so it checks that the screen still exists before calling
    // into it.
    quarl::UIEventListener::Get(icon->gameObject()).onClick = [self](kiln::GameObject* go) {
      if (self) self->OnIconAccountClick(go);
    };
  }
  PlayParticleAll(true);
  if (quarl::UILabel* account = AccountLabel.get()) account->set_text(VornConf::Instance().AccountDesc);
}

// Chooses the folder, then loads from it in a fixed order: the background first, since
// UnanchorOnTallScreens looks for it by name, then bar and logo, then the notch shift, and the
// music last. Stored art is taken when its background is found on the device; its bar and logo
// follow from the flags stored with it.
void UILoading::PutUpArt() {
  const LoadingArt configured = ConfiguredArt();
  const LoadingArt stored = StoredArt();
  LoadingArt chosen = configured;
  std::optional<MarkerAside> marker;
  LoadingArtPlaces& places = LoadingArtPlaces::Of(engine());
  if (!stored.dir.empty()) {
    const std::string background = ArtPath(stored.dir, "loading_bg");
    // A local asset has no download marker in its way, so the stored art is taken as it is.
    if (places.IsLocalAsset(background)) {
      chosen = stored;
    } else if (const std::string url = places.PackageUrl(background);
               places.IsInData(url) || places.IsInApp(background)) {
      // The background is on the device although a marker may stand for its address, so the marker
      // is set aside until the background has been made.
      marker.emplace(std::string(kLazyMarker) + url);
      chosen = stored;
    } else {
      // The stored background is in none of the three places: the configured folder supplies
      // background and music, and both flags are 0, so the screen's own bar and logo stay.
      chosen = {configured.dir, 0, 0};
    }
  }
  kiln::GameObject* background = Make(&transform(), ArtPath(chosen.dir, "loading_bg"));
  // Puts the marker back now, not at the end of the function; bar, logo and music are loaded with
  // it in place again.
  marker.reset();
  if (background) UnanchorOnTallScreens();
  if (chosen.bar > 0) ReplaceBar(chosen.dir);
  if (chosen.logo > 0) ReplaceLogo(chosen.dir);
  if (VornUtils::IsIPhoneX()) {
    BelowNotch(AnchorLogo.get(), transform());
    BelowNotch(AnchorWidget.get(), transform());
    BelowNotch(IconAccount.get(), transform());
  }
  if (quarl::UISoundSettings::Of(engine()).musicOn()) StartMusic(chosen.dir);
}

void UILoading::UnanchorOnTallScreens() {
  kiln::Transform* node = transform().Find("loading_bg");
  if (!node) return;
  const kiln::Screen& screen = engine().screen();
  // The first anchor child decides, and the return below ends the search whether or not its
  // anchors were reset. With "anchor_2000", a 1080 x 2340 screen counts as 2340 and resets them,
  // while 1440 x 2560 scales to 1920 and keeps them. A name without a usable height counts 0, so
  // any screen with a width resets it.
  for (int i = 0; i < node->childCount(); ++i) {
    kiln::Transform* child = node->GetChild(i);
    if (!IsAnchorChild(child->gameObject().name())) continue;
    // A screen without a width has no shape to judge: the anchors stay.
    if (screen.width > 0 &&
        kDesignWidth / screen.width * screen.height >= AnchorHeight(child->gameObject().name())) {
      if (auto* widget = child->gameObject().GetComponent<quarl::UIWidget>()) widget->ResetAnchors();
    }
    return;
  }
}

void UILoading::ReplaceBar(const std::string& dir) {
  quarl::UISlider* old = ProgressSlider.get();
  kiln::GameObject* made = Make(old ? old->transform().parent() : nullptr, ArtPath(dir, "loading_bar"));
  if (!made) return;
  auto* slider = made->GetComponentInChildren<quarl::UISlider>(true);
  // The old bar is hidden after the new one has proved to hold a slider, so a failed load leaves a
  // working bar on the screen.
  if (!slider) return;
  if (old) old->gameObject().SetActive(false);
  // From here on SetProgress and StepBar drive the new slider.
  ProgressSlider = slider;
}

void UILoading::ReplaceLogo(const std::string& dir) {
  quarl::UIWidget* anchor = AnchorLogo.get();
  kiln::GameObject* made = Make(anchor ? &anchor->transform() : nullptr, ArtPath(dir, "loading_logo"));
  // The authored logo stays visible unless the new one was made, holds a sprite and has the anchor
  // to sit under.
  if (!made || !made->GetComponentInChildren<quarl::UISprite>(true) || !anchor) return;
  if (kiln::Transform* logo = anchor->transform().Find("logo")) logo->gameObject().SetActive(false);
}

void UILoading::StartMusic(const std::string& dir) {
  // The path is kept because OnDestroy needs it to release the clip; it stays empty when the music
  // is off.
  bgm_path_ = ArtPath(dir, "loading_music");
  auto& source = gameObject().AddComponent<kiln::AudioSource>();
  source.set_clip(ResCache::LoadAudioClip(bgm_path_));
  source.loop = true;
  source.set_volume(quarl::UISoundSettings::Of(engine()).musicVolume() * kMusicShare);
  source.Play();
}

void UILoading::SetVersionLabel(const std::string& version) {
  if (quarl::UILabel* l = VersionLabel.get()) l->set_text(version);
}
void UILoading::SetMessageLabel(const std::string& message) {
  if (quarl::UILabel* l = MessageLabel.get()) l->set_text(message);
}
void UILoading::SetProgressLabel(const std::string& progress) {
  if (quarl::UILabel* l = ProgressLabel.get()) l->set_text(progress);
}

// Moves the slider at once and leaves the eased target and step as they are, so a step still set
// carries the bar on towards that target in the next frame.
void UILoading::SetProgress(float progress, bool notify) {
  if (quarl::UISlider* bar = ProgressSlider.get()) bar->Set(progress, notify);
}

// Stores the movement for StepBar; the slider itself does not change until the next frame.
void UILoading::SetProgress(float progress, float step, bool notify) {
  progress_ = progress;
  progress_step_ = step;
  progress_notify_ = notify;
}

void UILoading::SetBottomActive(bool active) {
  if (quarl::UIWidget* w = BottomProgress.get()) w->gameObject().SetActive(active);
}

void UILoading::SetIconAccountActive(bool active) {
  if (quarl::UISprite* icon = IconAccount.get()) icon->gameObject().SetActive(active);
}

void UILoading::PlayParticleAll(bool play) {
  for (kiln::ParticleSystem* p : gameObject().GetComponentsInChildren<kiln::ParticleSystem>(true)) {
    if (play) p->Play();
    else p->Stop();
  }
}

void UILoading::OnIconAccountClick(kiln::GameObject* /*go*/) { UIManager::SetLogin(); }

// The sign of the step has to match the direction. With the bar at 0.8, a target of 0.3 and a step
// of 0.1, min picks 0.3 and the bar jumps there in one frame; a step of -0.1 lets it glide.
void UILoading::StepBar(float dt) {
  quarl::UISlider* bar = ProgressSlider.get();
  if (!bar) return;
  float v = bar->value();
  const float d = progress_ - v;
  // Close to the target, the bar takes about a second for the rest.
  if (d > 0 && progress_ < kCatchUpEnd && d < kCatchUpGap) progress_step_ = d;
  // At the target the slider is left alone, so a notifying bar does not report the same value
  // every frame.
  if (kiln::Mathf::Approximately(v, progress_)) return;
  // The clamp keeps a long frame from overshooting: 0.5 with step 0.4 and dt 0.5 would reach 0.7,
  // but stops at a target of 0.6.
  if (progress_step_ > 0) v = std::min(v + progress_step_ * dt, progress_);
  else if (progress_step_ < 0) v = std::max(v + progress_step_ * dt, progress_);
  bar->Set(v, progress_notify_);
}

void UILoading::Update() { StepBar(engine().time().deltaTime()); }

void UILoading::OnDestroy() {
  if (!bgm_path_.empty()) ResCache::ReleaseAssets({bgm_path_}, {typeid(kiln::AudioClip)});
}

void UILoading::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("VersionLabel", VersionLabel);
  v.Field("MessageLabel", MessageLabel);
  v.Field("ProgressLabel", ProgressLabel);
  v.Field("ProgressSlider", ProgressSlider);
  v.Field("LogoSprite", LogoSprite);
  v.Field("AnchorWidget", AnchorWidget);
  v.Field("AnchorLogo", AnchorLogo);
  v.Field("BottomProgress", BottomProgress);
  v.Field("IconAccount", IconAccount);
  v.Field("AccountLabel", AccountLabel);
  v.Json("Configs", [this] { return WriteConfigs(Configs); }, [this](const nlohmann::json& j) { Configs = ReadConfigs(j); });
  v.Json("NewConfigs", [this] { return WriteConfigs(NewConfigs); },
         [this](const nlohmann::json& j) { NewConfigs = ReadConfigs(j); });
}

}  // namespace vorn
