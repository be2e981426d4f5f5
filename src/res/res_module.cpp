#include "res/res_module.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/file_utils.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/text.h"
#include "res/abstract_loader.h"
#include "res/asset_bundle_loader.h"
#include "res/caller_references.h"
#include "res/release_on_destroy.h"
#include "res/shader_cache.h"
#include "res/web_manager.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "ResModule";

// Per engine, in its instances; main thread.
struct ResModuleState {
  // Resource path exactly as passed -> package url.
  std::unordered_map<std::string, std::string> bundleNames;
  bool downloadEnabled = true;
};

ResModuleState& State() { return kiln::CurrentEngine().instances().GetOrCreate<ResModuleState>(); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void AppendUnique(std::vector<std::string>& out, std::unordered_set<std::string>& seen, const std::string& url) {
  if (!url.empty() && seen.insert(url).second) out.push_back(url);
}

}  // namespace

ResModule* ResModule::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<ResModule>() : nullptr;
}

void ResModule::Awake() { engine().instances().Bind<ResModule>(this); }
void ResModule::OnDestroy() { engine().instances().Unbind<ResModule>(this); }

void ResModule::Update() {
  AbstractLoader::CheckGCCollect();
  if (DownloadQueue* queue = DownloadQueue::Current()) queue->CheckDownloadProgress();
}

void ResModule::RunLoad(AbstractLoader& loader, kiln::Routine routine) {
  ResModule* module = Instance();
  if (!module) {
    VornLog::Error(loader.ClassName(), "no resource module for [{0}].", loader.Url());
    loader.OnFinish(LoaderResult());
    return;
  }
  module->StartRoutine(std::move(routine));
}

void ResModule::Run() { AbstractLoader::InitDisposeThreshold(); }

void ResModule::Reset() {
  if (ResModule* module = Instance()) {
    module->StopAllRoutines();
    module->Clear();
  }
  ShaderCache::Clear();
  if (DownloadQueue* queue = DownloadQueue::Current()) queue->ReleaseAll();
  // The widgets' references go with the loaders that follow.
  ReleaseOnDestroy::ClearAll();
  CallerReferences::Current().Clear();
  AbstractLoader::ReleaseAll();
  WebManager::Reset();
}

void ResModule::Clear() {
  State().bundleNames.clear();
  preload_loaders_.clear();
  configured_callbacks_.clear();
  preload_groups_.clear();
  download_groups_.clear();
  download_asset_callback_ = nullptr;
}

// --- path to package -------------------------------------------------------------------

std::string ResModule::GetBundleName(const std::string& url) {
  if (url.empty()) return {};
  auto& names = State().bundleNames;
  if (auto it = names.find(url); it != names.end()) return it->second;
  const size_t slash = url.find_last_of("/\\");
  const size_t nameLength = slash == std::string::npos ? url.size() : url.size() - slash - 1;
  std::string bundle = url;
  if (url.size() >= nameLength + 2) {
    const std::string_view dir(url.data(), slash);
    const size_t parentEnd = dir.find_last_of("/\\");
    if (parentEnd != std::string_view::npos) {
      const std::string_view parent = dir.substr(0, parentEnd);
      const auto top = parent.substr(0, std::find_if(parent.begin(), parent.end(), IsSeparator) - parent.begin());
      if (VornConf::Instance().ABDirs.count(std::string(top)) != 0) bundle = std::string(dir);
    }
  }
  std::string result = kiln::ToLowerAscii(bundle);
  result.append(VornDef::ABExt);
  names.emplace(url, result);
  return result;
}

std::string ResModule::GetABUrl(const std::string& url, bool isAB) { return isAB ? url : GetBundleName(url); }

std::vector<std::string> ResModule::GetABUrls(const std::vector<std::string>& urls, bool isAB) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& url : urls) AppendUnique(out, seen, GetABUrl(url, isAB));
  return out;
}

std::vector<std::string> ResModule::GetAllABUrl(const std::string& url, bool isAB) {
  return GetAllABUrls({url}, isAB);
}

std::vector<std::string> ResModule::GetAllABUrls(const std::vector<std::string>& urls, bool isAB) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& url : urls) {
    const std::string ab = GetABUrl(url, isAB);
    AppendUnique(out, seen, ab);
    if (ab.empty()) continue;
    for (const auto& dependency : AssetBundleLoader::GetAllABDependencies(ab)) AppendUnique(out, seen, dependency);
  }
  return out;
}

std::string ResModule::GetResName(std::string_view url) {
  const size_t slash = url.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return kiln::ToLowerAscii(name);
}

// --- where a file is -------------------------------------------------------------------------

std::optional<ResInfo> ResModule::GetResInfo(const std::string& url, bool withFileProtocol, bool isLua) {
  if (url.empty()) {
    VornLog::Error(kTag, "GetResInfo Url is Null.");
    return std::nullopt;
  }
  auto name = kiln::NormalName(url, kiln::NameRule::Portable);
  if (!name) {
    VornLog::Error(kTag, "GetResInfo refused: {0}", name.error());
    return std::nullopt;
  }
  const std::string protocol = withFileProtocol ? VornDef::GetFileProtocol() : std::string();
  if (FileUtils::IsResInData(*name)) {
    std::string path = protocol;
    path.append(FileUtils::GetDataResPath2(*name));
    return ResInfo(std::move(path), PathType::InData);
  }
  if (FileUtils::IsResInApp(*name, isLua)) {
    std::string path = protocol;
    path.append(FileUtils::GetAppResPath2(*name));
    return ResInfo(std::move(path), PathType::InApp);
  }
  return std::nullopt;
}

// --- callbacks and forwards ----------------------------------------------------------------------

void ResModule::OnDownloadAssetCallback(DownloadStatus status, float progress, const std::string& path,
                                        const std::string& md5, int64_t downloaded, int64_t fileSize) {
  if (download_asset_callback_) download_asset_callback_(status, progress, path, md5, downloaded, fileSize);
}

void ResModule::OnLowMemory() {
  VornLog::Warning(kTag, "OnLowMemory");
  AbstractLoader::SetIsLowMemory(true);
  if (low_memory_callback_) low_memory_callback_();
}

void ResModule::SetCheckDownloadProgressTime(float interval) {
  if (DownloadQueue* queue = DownloadQueue::Current()) queue->SetCheckProgressTime(interval);
}

void ResModule::ReleaseByDependency(const std::optional<Dependency>& dependency) {
  AbstractLoader::ReleaseByDependency(dependency);
}
void ResModule::ForceDisposeByDependency(const std::optional<Dependency>& dependency) {
  AbstractLoader::ForceDisposeByDependency(dependency);
}
void ResModule::ForceGCCollect() { AbstractLoader::ForceGCCollect(); }

bool ResModule::IsDownloadEnabled() { return State().downloadEnabled; }
void ResModule::SetDownloadEnabled(bool enabled) { State().downloadEnabled = enabled; }

}  // namespace vorn
