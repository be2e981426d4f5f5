#include "res/res_manager.h"

#include <utility>

#include "core/file_utils.h"
#include "core/stream_prefs.h"
#include "core/string_mapping_data.h"
#include "core/vorn_def.h"
#include "kiln/packages/asset_bundle.h"
#include "res/abstract_loaded.h"
#include "res/asset_bundle_loader.h"
#include "res/asset_loaders.h"

namespace vorn {
namespace {

// The record's ending without a loader: failure, and back to its pool when
// it returns itself, exactly as a failed load would leave it.
void FailWithoutLoader(AbstractLoaded& loaded) {
  loaded.OnLoaded(loaded.path, false, LoaderResult(), nullptr);
  if (loaded.autoReturn) AbstractLoaded::ReturnLoaded(loaded);
}

bool IsMarkedLazy(const std::string& abUrl) {
  std::string key(VornDef::LazyWebDownloadPrefix);
  key.append(abUrl);
  return StreamPrefs::Instance().HasKey(key);
}

bool IsOnDevice(const std::string& abUrl) { return FileUtils::IsResInData(abUrl) || FileUtils::IsResInApp(abUrl); }

}  // namespace

void ResManager::Enlist(const std::shared_ptr<AbstractLoader>& loader, AbstractLoaded& loaded, bool downloadAsGroup) {
  if (!loader) {
    FailWithoutLoader(loaded);
    return;
  }
  loader->UseDownloadGroup = downloadAsGroup;
  loader->AddLoaded(&loaded);
  loader->Start();
}

void ResManager::LoadAsset(std::string_view path, std::type_index type, AbstractLoaded& loaded,
                           bool downloadAsGroup, LoaderMode loaderMode) {
  auto loader = AssetLoader::Loader(path, type, loaderMode);
  Enlist(loader ? *loader : nullptr, loaded, downloadAsGroup);
}

void ResManager::LoadAllAssets(std::string_view path, std::type_index type, AbstractLoaded& loaded,
                               bool downloadAsGroup, bool isSingleFile, LoaderMode loaderMode) {
  auto loader = AssetsLoader::Loader(path, type, loaderMode);
  if (loader) (*loader)->IsSingleFile = isSingleFile;
  Enlist(loader ? *loader : nullptr, loaded, downloadAsGroup);
}

void ResManager::TryLoadAsset(const std::string& url, LoadDelegate callback, bool downloadAsGroup) {
  TryLoadRes(url.empty() ? url : ResModule::GetABUrl(url, false), std::move(callback), downloadAsGroup);
}

void ResManager::TryLoadRes(const std::string& url, LoadDelegate callback, bool downloadAsGroup) {
  AbstractLoaded& loaded = AbstractLoaded::AutoNew<AbstractLoaded>(url, true, std::move(callback));
  auto loader = AssetBundleLoader::Loader(url, LoaderMode::Async);
  Enlist(loader ? *loader : nullptr, loaded, downloadAsGroup);
}

kiln::Object* ResManager::LoadAsset(std::string_view path, std::type_index type) {
  auto loader = AssetLoader::Loader(path, type, LoaderMode::Sync);
  if (!loader) return nullptr;
  (*loader)->Start();
  return (*loader)->ResultObject().object();
}

bool ResManager::IsLocalRes(const std::string& abUrl, bool noNeedCheckAllDependencies) {
  if (abUrl.empty() || IsMarkedLazy(abUrl)) return false;
  if (!FileUtils::IsResInData(abUrl)) {
    const bool inApp = FileUtils::IsResInApp(abUrl, false);
    if (!inApp || noNeedCheckAllDependencies) return inApp;
  } else if (noNeedCheckAllDependencies) {
    return true;
  }
  // A dependency that is marked, or simply missing, would fail the load.
  for (const std::string& dependency : AssetBundleLoader::GetAllABDependencies(abUrl))
    if (IsMarkedLazy(dependency) || !IsOnDevice(dependency)) return false;
  return true;
}

bool ResManager::IsLocalAsset(const std::string& path) {
  return !path.empty() && IsLocalRes(ResModule::GetABUrl(path, false));
}

bool ResManager::IsLocalAsset(int path) { return IsLocalAsset(std::string(StringMappingData::GetLuaCacheString(path))); }

bool ResManager::IsLocalAssets(const std::vector<std::string>& paths) {
  for (const std::string& url : GetAllABUrls(paths, false))
    if (!IsLocalRes(url, true)) return false;
  return true;
}

void ResManager::PreloadABsAsync(LoadDelegate callback) {
  if (ResModule* module = ResModule::Instance()) module->PreloadABsAsync(std::move(callback));
  else if (callback) callback(false, nullptr, nullptr, "");
}

void ResManager::PreloadCustomABsAsync(const std::string& group, const std::vector<std::string>& paths,
                                       LoadDelegate callback) {
  if (ResModule* module = ResModule::Instance()) module->PreloadABsAsync(group, paths, std::move(callback));
  else if (callback) callback(false, nullptr, nullptr, group);
}

void ResManager::SetDownloadAssetCallback(DownloadAssetDelegate callback) {
  if (ResModule* module = ResModule::Instance()) module->SetDownloadAssetCallback(std::move(callback));
}

void ResManager::SetLowMemoryCallback(LowMemoryDelegate callback) {
  if (ResModule* module = ResModule::Instance()) module->SetLowMemoryCallback(std::move(callback));
}

}  // namespace vorn
