#include "core/vorn_core.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "core/file_utils.h"
#include "core/service_registry.h"
#include "core/vorn_app.h"
#include "core/vorn_conf.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_core_device_record.h"
#include "core/vorn_core_font_text.h"
#include "core/vorn_core_migration.h"
#include "core/vorn_core_package_check.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "kiln/assets/font.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/quality_settings.h"
#include "kiln/render_pipeline.h"
#include "kiln/render_settings.h"
#include "quarl/ui_root.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "Core";
constexpr std::string_view kArabicKey = "__is_arabic__";
constexpr int kFrameRate = 30;
constexpr kiln::Color kAmbientSky{0.6f, 0.6f, 0.6f, 1};
constexpr std::string_view kLoadingRootTag = "LQuarl";
constexpr std::string_view kLoading3DRootTag = "LQuarl3D";

using kiln::CurrentEngine;

// One step of the run; what it throws is logged and the run goes on.
template <class Step>
void Guarded(std::string_view name, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    VornLog::Error(kTag, fmt::format("{} failed: {}", name, e.what()));
  }
}

quarl::UIRoot* RootWithTag(std::string_view tag) {
  kiln::GameObject* object = CurrentEngine().FindWithTag(tag);
  return object ? object->GetComponent<quarl::UIRoot>() : nullptr;
}

template <class T>
T* LoadAssetOf(std::string_view path) {
  return dynamic_cast<T*>(ServiceRegistry::Instance().resources().LoadAsset(path, typeid(T)));
}

std::string ManifestBanner() {
  return fmt::format("=============================== RELOAD {} MANIFEST ===============================",
                     VornDef::GetBuildPlatformName());
}

}  // namespace

VornCore* VornCore::Instance() { return CurrentEngine().instances().Get<VornCore>(); }
int VornCore::FrameRate() { return CurrentEngine().application().targetFrameRate; }
void VornCore::SetFrameRate(int rate) { CurrentEngine().application().targetFrameRate = rate; }
bool VornCore::IsArabic() {
  const VornCore* core = Instance();
  return core && core->is_arabic_;
}

bool VornCore::IsSupportASTC() { return SupportsAllAstc(CurrentEngine().systemInfo()); }

void VornCore::Awake() { engine().instances().Bind<VornCore>(this); }
void VornCore::OnDestroy() { engine().instances().Unbind<VornCore>(this); }

void VornCore::Reset() {
  auto& engine = this->engine();
  engine.application().targetFrameRate = kFrameRate;
  VornCoreCache::Instance().Reset();
  engine.application().backgroundLoadingPriority = kiln::ThreadPriority::Low;
  engine.screen().sleepTimeout = kiln::Screen::kNeverSleep;
  auto& render = kiln::RenderSettings::Of(engine);
  render.fog = false;
  render.ambientMode = kiln::AmbientMode::Flat;
  render.ambientSkyColor = kAmbientSky;
}

void VornCore::Run() {
  Guarded("CheckPkgUpdate", [this] { CheckPkgUpdate(); });
  Guarded("CheckResaveStreamPrefs", [this] { CheckResaveStreamPrefs(); });
  Guarded("ReloadManifest", [this] { ReloadManifest(); });
  Guarded("InitEngineConfig", [this] { InitEngineConfig(); });
  Guarded("ReloadPipeline", [this] { ReloadPipeline(); });
  Guarded("InitFontTexture", [this] { InitFontTexture(); });
  std::string lang;
  Guarded("GetGameLang", [&] { lang = VornUtils::GetGameLang(); });
  Guarded("CheckArabic", [this] { CheckArabic(); });
  LogPaths(lang);
  Guarded("RecordDeviceInfo", [this] { RecordDeviceInfo(); });
}

void VornCore::CheckPkgUpdate() {
  PackageFacts facts;
  facts.is_new_package = VornApp::Flags().IsNewPackage;
  facts.app_version = engine().application().version;
  facts.arch = VornUtils::GetArch();
  CheckPackageUpdate(facts);
}

void VornCore::CheckResaveStreamPrefs() { vorn::CheckResaveStreamPrefs(); }

void VornCore::ReloadManifest() {
  VornLog::Info(kTag, ManifestBanner());
  ServiceRegistry::Instance().resources().ReloadManifest();
  VornLog::Info(kTag, ManifestBanner());
}

void VornCore::InitEngineConfig() { VornConf::Instance().InitConfig(FileUtils::ReadResString(std::string(CONFIG_FILE))); }

void VornCore::ReloadPipeline() {
  auto* post_process = LoadAssetOf<kiln::PostProcessData>(kPostProcessDataPath);
  auto* pipeline = LoadAssetOf<kiln::RenderPipelineAsset>(kRenderPipelinePath);
  if (!pipeline) return;
  if (auto* forward = dynamic_cast<kiln::ForwardRendererData*>(pipeline->GetRendererData(0)))
    forward->set_postProcessData(post_process);
  kiln::GraphicsSettings::Of(engine()).renderPipelineAsset = pipeline;
  kiln::QualitySettings::Of(engine()).renderPipeline = pipeline;
}

void VornCore::InitFontTexture() {
  kiln::Font* font = ServiceRegistry::Instance().fonts().SetupFontNames(VornUtils::GetGameLang());
  if (font) font->RequestCharactersInTexture(FontPreWarmText());
}

void VornCore::CheckArabic() {
  is_arabic_ = engine().prefs().GetInt(kArabicKey, 0) > 0 || VornUtils::IsArabicLang();
}

void VornCore::LogPaths(std::string_view lang) {
  VornLog::Info(kTag, fmt::format("Run App On Platform: {}, Game Language: {}, IsLoadAssetBundle: {}",
                                  VornDef::GetBuildPlatformName(), lang, true));
  VornLog::Info(kTag, fmt::format("[Resource AppRawPath]: {}", VornDef::AppRawPath()));
  VornLog::Info(kTag, fmt::format("[Resource AppResPath]: {}", VornDef::AppResPath()));
  VornLog::Info(kTag, fmt::format("[Resource AppResPathNoFileProtocol]: {}", VornDef::AppResPathNoFileProtocol()));
  VornLog::Info(kTag, fmt::format("[Resource DataResPath]: {}", VornDef::DataResPath()));
  VornLog::Info(kTag, std::string(80, '='));
}

void VornCore::RecordDeviceInfo() { vorn::RecordDeviceInfo(); }

quarl::UIRoot* VornCore::loadingUIRoot() {
  if (!loading_ui_root_) {
    loading_ui_root_ = RootWithTag(kLoadingRootTag);
    if (loading_ui_root_) loading_ui_root_->ignoreScreenSizeScaling = false;
  }
  return loading_ui_root_.get();
}

quarl::UIRoot* VornCore::loading3DUIRoot() {
  if (!loading_3d_ui_root_) loading_3d_ui_root_ = RootWithTag(kLoading3DRootTag);
  return loading_3d_ui_root_.get();
}

}  // namespace vorn
