#include "res/asset_bundle_loader.h"

#include <exception>
#include <unordered_set>
#include <utility>

#include "core/kiln_thread_detect.h"
#include "core/stream_prefs.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/packages/bundle_requests.h"
#include "kiln/engine.h"
#include "res/download_queue.h"
#include "res/res_module.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "AssetBundleLoader";

// The manifest of the current engine; main thread.
struct ManifestSlot {
  kiln::Ref<kiln::AssetBundleManifest> manifest;
};

ManifestSlot& Slot() { return kiln::CurrentEngine().instances().GetOrCreate<ManifestSlot>(); }

// The main-thread watchdog's trail through a synchronous load.
void Breadcrumb(ThreadDetectRecordFuncType where, int32_t step, std::string_view url) {
  KilnThreadDetect::SetLastFuncName(where, step, url);
}
constexpr auto kLoad = ThreadDetectRecordFuncType::AssetBundleLoaderLoad;

}  // namespace

kiln::Expected<std::shared_ptr<AssetBundleLoader>> AssetBundleLoader::Loader(std::string_view url,
                                                                             LoaderMode loaderMode) {
  return AutoNew<AssetBundleLoader>(url, typeid(kiln::AssetBundle), loaderMode);
}

// --- the manifest ----------------------------------------------------------------------

bool AssetBundleLoader::LoadManifest(bool reload) {
  ManifestSlot& slot = Slot();
  if (slot.manifest && !reload) return true;
  auto loader = AssetBundleManifestLoader::Loader(VornDef::GetBuildPlatformName(), LoaderMode::Sync);
  if (loader) (*loader)->Start();
  // The reference is kept: the manifest loader stays cached for the run.
  if (!loader || !(*loader)->IsSuccess()) {
    VornLog::Error(kTag, "Load Manifest Failed");
    return false;
  }
  slot.manifest = (*loader)->Res();
  return true;
}

void AssetBundleLoader::Clear() { Slot().manifest = nullptr; }

kiln::AssetBundleManifest* AssetBundleLoader::Manifest() { return Slot().manifest.get(); }

std::vector<std::string> AssetBundleLoader::GetABDependencies(std::string_view url) {
  kiln::AssetBundleManifest* manifest = Manifest();
  return manifest ? manifest->GetDirectDependencies(url) : std::vector<std::string>();
}

std::vector<std::string> AssetBundleLoader::GetAllABDependencies(std::string_view url) {
  kiln::AssetBundleManifest* manifest = Manifest();
  return manifest ? manifest->GetAllDependencies(url) : std::vector<std::string>();
}

// --- one package -----------------------------------------------------------------------------

void AssetBundleLoader::Init(std::string url, std::type_index type, LoaderMode loaderMode) {
  AbstractLoader::Init(std::move(url), type, loaderMode);
  std::vector<Dependency> dependencies;
  for (auto& dependency : GetABDependencies(Url()))
    dependencies.emplace_back(typeid(AssetBundleLoader), std::move(dependency), typeid(kiln::AssetBundle), false);
  SetDependencies(std::move(dependencies));
}

std::string AssetBundleLoader::OpenPath(const ResInfo& info) {
  if (info.PathType != PathType::InApp) return info.Url;
  std::string path = "jar:";
  path.append(VornDef::GetFileProtocol());
  path.append(info.Url);
  return path;
}

bool AssetBundleLoader::DependsOnItself() const {
  // The manifest is outside input: walk the direct lists ourselves.
  std::unordered_set<std::string> seen;
  std::vector<std::string> open = GetABDependencies(Url());
  while (!open.empty()) {
    std::string next = std::move(open.back());
    open.pop_back();
    if (next == Url()) return true;
    if (!seen.insert(next).second) continue;
    for (auto& dependency : GetABDependencies(next)) open.push_back(std::move(dependency));
  }
  return false;
}

std::shared_ptr<PendingDownload> AssetBundleLoader::QueueDownload(const ResModule::LazyDownload& lazy,
                                                                  bool forSyncLoad) {
  DownloadRequest request = *lazy.request;
  if (!forSyncLoad) request.abUrl.clear();
  request.useDownloadGroup = UseDownloadGroup;
  if (forSyncLoad)
    VornLog::Warning(ClassName(),
                     "Load asset bundle sync, but is's web, try to download web res [{0}], md5 [{1}], path [{2}].",
                     lazy.res, request.md5, Url());
  DownloadQueue* queue = DownloadQueue::Current();
  std::shared_ptr<PendingDownload> added = queue ? queue->Add(request) : nullptr;
  if (added) queue->Start();
  else VornLog::Warning(ClassName(), "download of [{0}] refused.", Url());
  return added;
}

std::shared_ptr<AssetBundleLoader> AssetBundleLoader::StartDependency(const std::string& url) {
  auto loader = Loader(url, loaderMode());
  if (!loader) return nullptr;
  (*loader)->UseDownloadGroup = UseDownloadGroup;
  (*loader)->Start();
  return *loader;
}

kiln::AssetBundle* AssetBundleLoader::OpenNow(const std::string& path) {
  try {
    std::string error;
    Breadcrumb(ThreadDetectRecordFuncType::LoadFromFile, 1, path);
    kiln::AssetBundle* bundle = kiln::AssetBundle::LoadFromFile(engine(), path, &error);
    Breadcrumb(ThreadDetectRecordFuncType::LoadFromFile, 2, path);
    if (!bundle) VornLog::Error(kTag, error);
    return bundle;
  } catch (const std::exception& e) {
    VornLog::Error(kTag, e.what());
    return nullptr;
  }
}

void AssetBundleLoader::Load() {
  Breadcrumb(kLoad, 1, Url());
  if (auto lazy = ResModule::CheckLazyDownload(Url()); lazy.marked) {
    // Not available to this load; the download goes on in the background.
    if (lazy.request) QueueDownload(lazy, true);
    OnFinish(LoaderResult());
    return;
  }
  if (DependsOnItself()) {
    VornLog::Warning(ClassName(), "assetbundle [{0}] depends on itself.", Url());
    OnFinish(LoaderResult());
    return;
  }
  std::vector<Dependency> dependencies = this->dependencies();
  bool allLoaded = true;
  for (auto& dependency : dependencies) {
    auto loader = StartDependency(dependency.Url);
    dependency.IsSuccess = loader && loader->IsSuccess();
    allLoaded = allLoaded && dependency.IsSuccess;
  }
  Breadcrumb(kLoad, 2, Url());
  SetDependencies(std::move(dependencies));
  Breadcrumb(kLoad, 3, Url());
  if (!allLoaded) {
    OnFinish(LoaderResult());
    return;
  }
  const auto info = ResModule::GetResInfo(Url(), false, false);
  Breadcrumb(kLoad, 4, Url());
  if (!info) {
    VornLog::Warning(ClassName(), "res info [{0}] is null.", Url());
    OnFinish(LoaderResult());
    return;
  }
  kiln::AssetBundle* bundle = nullptr;
  auto pending = GetTmpLoader<AssetBundleLoader>(Url(), Pool::Async, Type());
  Breadcrumb(kLoad, 5, Url());
  if (pending && pending->request_) bundle = pending->request_->assetBundle();
  Breadcrumb(kLoad, 6, Url());
  if (!bundle) bundle = OpenNow(OpenPath(*info));
  Breadcrumb(kLoad, 7, Url());
  OnFinish(bundle);
  Breadcrumb(kLoad, 8, Url());
}

void AssetBundleLoader::LoadAsync() {
  ResModule::RunLoad(*this, LoadRoutine(std::static_pointer_cast<AssetBundleLoader>(shared_from_this())));
}

kiln::Routine AssetBundleLoader::WaitForDownload(std::shared_ptr<PendingDownload> download) {
  while (!download->IsCompleted()) co_await kiln::NextFrame();
}

kiln::Routine AssetBundleLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetBundleLoader> self) {
  // Only a download is switched off: a package on disk still loads.
  if (auto lazy = ResModule::CheckLazyDownload(Url()); lazy.marked) {
    if (!ResModule::IsDownloadEnabled() || !lazy.request) {
      OnFinish(LoaderResult());
      co_return;
    }
    const std::shared_ptr<PendingDownload> download = QueueDownload(lazy, false);
    if (!download) {
      OnFinish(LoaderResult());
      co_return;
    }
    co_await WaitForDownload(download);
    if (!download->IsSuccess()) {
      OnFinish(LoaderResult());
      co_return;
    }
    std::string key(VornDef::LazyWebDownloadPrefix);
    key.append(Url());
    StreamPrefs::Instance().DeleteKey(key);
  }
  if (DependsOnItself()) {
    VornLog::Warning(ClassName(), "assetbundle [{0}] depends on itself.", Url());
    OnFinish(LoaderResult());
    co_return;
  }
  std::vector<std::shared_ptr<AssetBundleLoader>> started;
  for (const auto& dependency : dependencies()) started.push_back(StartDependency(dependency.Url));
  std::vector<Dependency> records = dependencies();
  bool allLoaded = true;
  for (size_t i = 0; i < started.size(); ++i) {
    const auto loader = started[i];
    if (loader)
      while (!loader->IsCompleted()) co_await kiln::NextFrame();
    records[i].IsSuccess = loader && loader->IsSuccess();
    allLoaded = allLoaded && records[i].IsSuccess;
  }
  SetDependencies(std::move(records));
  if (!allLoaded) {
    OnFinish(LoaderResult());
    co_return;
  }
  const auto info = ResModule::GetResInfo(Url(), false, false);
  if (!info) {
    VornLog::Warning(ClassName(), "res info [{0}] is null.", Url());
    OnFinish(LoaderResult());
    co_return;
  }
  if (auto cached = GetCacheLoader<AssetBundleLoader>(Url(), Type()); cached && cached->IsSuccess()) {
    OnFinish(cached->ResultObject());
    co_return;
  }
  request_ = kiln::AssetBundle::LoadFromFileAsync(engine(), OpenPath(*info));
  auto done = kiln::WaitFor(request_);
  co_await std::move(done);
  kiln::AssetBundle* bundle = request_ ? request_->assetBundle() : nullptr;
  OnFinish(bundle);
  // A full release under way ignores the finish: the package must not stay open.
  if (bundle && IsIgnore()) bundle->Unload(true);
}

kiln::AssetBundle* AssetBundleLoader::AbortAsync() { return request_ ? request_->assetBundle() : nullptr; }

void AssetBundleLoader::OnFinish(const LoaderResult& resultObj) {
  AbstractLoader::OnFinish(resultObj);
  request_ = nullptr;
}

void AssetBundleLoader::DoDispose() {
  if (!IsTrulySuccess()) return;
  if (auto* bundle = GetResultObject<kiln::AssetBundle>()) bundle->Unload(true);
}

void AssetBundleLoader::ForceDispose() {
  AbstractLoader::ForceDispose();
  if (!request_) return;
  if (kiln::AssetBundle* bundle = request_->assetBundle()) {
    bundle->Unload(true);
    request_ = nullptr;
    return;
  }
  const auto info = ResModule::GetResInfo(Url(), false, false);
  if (!info) {
    VornLog::Warning(ClassName(), "res info [{0}] is null.", Url());
    return;
  }
  if (kiln::AssetBundle* bundle = OpenNow(OpenPath(*info))) {
    bundle->Unload(true);
    request_ = nullptr;
    return;
  }
  VornLog::Warning(ClassName(), "assetbundle [{0}] is null.", Url());
}

// --- the manifest loader ------------------------------------------------------------------------

namespace {
constexpr std::string_view kManifestAsset = "AssetBundleManifest";
}

kiln::Expected<std::shared_ptr<AssetBundleManifestLoader>> AssetBundleManifestLoader::Loader(std::string_view url,
                                                                                             LoaderMode loaderMode) {
  return AutoNew<AssetBundleManifestLoader>(url, typeid(kiln::AssetBundleManifest), loaderMode);
}

kiln::AssetBundleManifest* AssetBundleManifestLoader::Res() const {
  return GetResultObject<kiln::AssetBundleManifest>();
}

void AssetBundleManifestLoader::Load() {
  const auto info = ResModule::GetResInfo(Url(), false, false);
  if (!info) {
    VornLog::Error(ClassName(), "res info is null.");
    OnFinish(LoaderResult());
    return;
  }
  std::string error;
  manifest_bundle_ = kiln::AssetBundle::LoadFromFile(engine(), AssetBundleLoader::OpenPath(*info), &error);
  kiln::AssetBundleManifest* manifest =
      manifest_bundle_ ? manifest_bundle_->LoadAsset<kiln::AssetBundleManifest>(kManifestAsset) : nullptr;
  OnFinish(manifest);
}

void AssetBundleManifestLoader::LoadAsync() {
  ResModule::RunLoad(*this, LoadRoutine(std::static_pointer_cast<AssetBundleManifestLoader>(shared_from_this())));
}

kiln::Routine AssetBundleManifestLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetBundleManifestLoader> self) {
  const auto info = ResModule::GetResInfo(Url(), false, false);
  if (!info) {
    VornLog::Error(ClassName(), "res info is null.");
    OnFinish(LoaderResult());
    co_return;
  }
  auto open = kiln::AssetBundle::LoadFromFileAsync(engine(), AssetBundleLoader::OpenPath(*info));
  auto opened = kiln::WaitFor(open);
  co_await std::move(opened);
  manifest_bundle_ = open->assetBundle();
  if (!manifest_bundle_) {
    OnFinish(LoaderResult());
    co_return;
  }
  auto load = manifest_bundle_->LoadAssetAsync(std::string(kManifestAsset), typeid(kiln::AssetBundleManifest));
  auto loaded = kiln::WaitFor(load);
  co_await std::move(loaded);
  OnFinish(dynamic_cast<kiln::AssetBundleManifest*>(load->asset()));
}

void AssetBundleManifestLoader::DoDispose() {
  if (manifest_bundle_) manifest_bundle_->Unload(true);
  manifest_bundle_ = nullptr;
}

}  // namespace vorn
