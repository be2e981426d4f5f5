/*
 * Checks, releases, preloads and downloads groups of assets or bundles, and keeps the two switches
 * that decide whether downloading is allowed. Checks and releases look up loaders already in the
 * cache and start no load. Group work is passed to the running ResModule; when there is none, an
 * error is logged and the caller's callback reports failure before the call returns. The switches
 * live with the current engine, and each setter publishes the combined answer to the module.
 */
#include <stdexcept>
#include <string>
#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/packages/asset_bundle.h"
#include "res/abstract_loader.h"
#include "res/asset_bundle_loader.h"
#include "res/asset_loaders.h"
#include "res/caller_references.h"
#include "res/res_cache.h"
#include "res/res_module.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "ResCache";

struct DownloadSwitches {
  bool downloadEnabled = true;
  bool switchTest = false;
};

DownloadSwitches& Switches() { return kiln::CurrentEngine().instances().GetOrCreate<DownloadSwitches>(); }

// The package loaders ask the module; keep its answer in step.
void Publish() { ResModule::SetDownloadEnabled(ResCache::IsDownloadEnabled()); }

void GiveBack(const std::shared_ptr<AbstractLoader>& loader, const std::string& path) {
  if (!loader) return;  // nothing cached: nothing to give back
  // The loader came from a cache lookup, which does not show that the caller holds a reference to
  // it. CallerReferences decides that, and a refusal is logged with nothing thrown.
  if (!CallerReferences::Current().GiveBack(loader))
    VornLog::Warning(kTag, "release of {0} refused: no reference of the caller's own requests is held", path);
}

ResModule* Module(const std::string& group) {
  ResModule* module = ResModule::Instance();
  if (!module) VornLog::Error(kTag, "group {0}: the resource module is not running", group);
  return module;
}

}  // namespace

// Asset paths are expanded to bundle urls, and the first url without a cached loader ends the
// search with false. If the expansion yields no urls the result is true.
bool ResCache::CheckAssetsLoaded(const std::vector<std::string>& paths) {
  for (const std::string& url : ResModule::GetAllABUrls(paths, false))
    if (!AbstractLoader::GetCacheLoader<AssetBundleLoader>(url, typeid(kiln::AssetBundle))) return false;
  return true;
}

void ResCache::ReleaseAssets(const std::vector<std::string>& paths, const std::vector<std::type_index>& types) {
  // The count is checked before the loop, so a list that is too short throws with nothing
  // released. Three paths with two types throw; two paths with three types release two and ignore
  // the last type.
  if (types.size() < paths.size())
    throw std::invalid_argument(fmt::format("ReleaseAssets: {0} paths but {1} types", paths.size(), types.size()));
  for (size_t i = 0; i < paths.size(); ++i)
    GiveBack(AbstractLoader::GetCacheLoader<AssetLoader>(paths[i], types[i]), paths[i]);
}

void ResCache::ReleaseABs(const std::vector<std::string>& paths) {
  // A url listed twice is given back twice, one attempt for each entry.
  for (const std::string& url : paths)
    GiveBack(AbstractLoader::GetCacheLoader<AssetBundleLoader>(url, typeid(kiln::AssetBundle)), url);
}

void ResCache::PreloadAssets(const std::string& group, const std::vector<std::string>& paths, LoadDelegate callback) {
  // The list is expanded here from asset paths and again in PreloadABs from bundle urls; the flag,
  // false here and true there, tells the two kinds of input apart.
  PreloadABs(group, ResModule::GetAllABUrls(paths, false), std::move(callback));
}

void ResCache::PreloadABs(const std::string& group, const std::vector<std::string>& abUrls, LoadDelegate callback) {
  if (ResModule* module = Module(group)) module->PreloadABsAsync(group, ResModule::GetAllABUrls(abUrls, true),
                                                                 std::move(callback));
  else if (callback) callback(false, nullptr, nullptr, group);
}

void ResCache::ReleasePreload(const std::string& group) {
  if (ResModule* module = Module(group)) module->ReleasePreloadLoaders(group);
}

void ResCache::DownloadAssets(const std::string& group, const std::vector<std::string>& paths,
                              DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
                              float interval) {
  DownloadABs(group, ResModule::GetABUrls(paths, false), std::move(callback), std::move(progressCallback), interval);
}

void ResCache::DownloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                           DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
                           float interval) {
  if (ResModule* module = Module(group))
    module->DownloadABsAsync(group, ResModule::GetAllABUrls(abUrls, true), std::move(callback),
                             std::move(progressCallback), interval);
  else if (callback) callback(DownloadStatus::Failed);
}

void ResCache::CancelDownload(const std::string& group) {
  // The instance is taken directly and not through Module, so cancelling while no module runs does
  // nothing and logs no error.
  if (ResModule* module = ResModule::Instance()) module->RemoveDownloadCallback(group);
}

void ResCache::SetDownloadEnabled(bool enabled) {
  Switches().downloadEnabled = enabled;
  Publish();
}

void ResCache::SetDownloadSwitchTest(bool test) {
  Switches().switchTest = test;
  Publish();
}

bool ResCache::IsDownloadEnabled() {
  const DownloadSwitches& switches = Switches();
  // Downloading is off only when the test switch is on and the download switch is off. With the
  // test switch off, SetDownloadEnabled(false) is stored but the answer stays true.
  return !(switches.switchTest && !switches.downloadEnabled);
}

// Returns the stored switch, which can be false while IsDownloadEnabled is true.
bool ResCache::DownloadEnabled() { return Switches().downloadEnabled; }
bool ResCache::DownloadSwitchTest() { return Switches().switchTest; }

}  // namespace vorn
