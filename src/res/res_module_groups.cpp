// The module's preload and download routines.

#include <unordered_set>
#include <utility>

#include "core/file_utils.h"
#include "core/stream_prefs.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "res/abstract_loader.h"
#include "res/asset_bundle_loader.h"
#include "res/res_module.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "ResModule";
constexpr double kShortWait = 0.1;

void CallAll(const std::vector<LoadDelegate>& callbacks, bool success) {
  for (const auto& callback : callbacks)
    if (callback) callback(success, nullptr, nullptr, std::string());
}

std::vector<std::string> Distinct(const std::vector<std::string>& urls) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& url : urls)
    if (seen.insert(url).second) out.push_back(url);
  return out;
}

}  // namespace

// --- configured preload ----------------------------------------------------------------

void ResModule::PreloadABsAsync(LoadDelegate callback) {
  configured_callbacks_.push_back(std::move(callback));
  if (!engine().routines().IsRunning(configured_preload_)) configured_preload_ = StartRoutine(ConfiguredPreload());
}

kiln::Routine ResModule::ConfiguredPreload() {
  // A package an earlier run took keeps that run's reference.
  std::unordered_set<std::string> held;
  for (const auto& loader : preload_loaders_) held.insert(loader->Url());
  const std::vector<std::string> urls = VornConf::Instance().PreloadABs;
  for (const auto& url : urls) {
    if (!held.insert(url).second) continue;
    auto loader = AssetBundleLoader::Loader(url, LoaderMode::Async);
    if (!loader) {
      VornLog::Warning(kTag, "preload {0}: {1}", url, loader.error());
      continue;
    }
    std::shared_ptr<AbstractLoader> taken = *loader;
    preload_loaders_.push_back(taken);
    taken->Start();
    co_await kiln::WaitForSeconds(kShortWait);
  }
  bool success = true;
  for (size_t i = 0; i < preload_loaders_.size(); ++i) {
    const std::shared_ptr<AbstractLoader> loader = preload_loaders_[i];
    while (!loader->IsCompleted()) co_await kiln::NextFrame();
    success = success && loader->IsSuccess();
  }
  // Every configured package must have a loader: one refused counts too.
  success = success && held.size() == preload_loaders_.size();
  CallAll(std::exchange(configured_callbacks_, {}), success);
}

// --- group preload ---------------------------------------------------------------------------

void ResModule::PreloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                                LoadDelegate callback) {
  if (auto it = preload_groups_.find(group); it != preload_groups_.end()) {
    PreloadGroup& existing = *it->second;
    if (!existing.finished) {
      existing.callbacks.push_back(std::move(callback));
    } else if (callback) {
      callback(existing.counted == existing.distinct, nullptr, nullptr, std::string());
    }
    return;
  }
  auto made = std::make_shared<PreloadGroup>();
  made->callbacks.push_back(std::move(callback));
  preload_groups_.emplace(group, made);
  made->routine = StartRoutine(GroupPreload(made, Distinct(abUrls)));
}

kiln::Routine ResModule::GroupPreload(std::shared_ptr<PreloadGroup> group, std::vector<std::string> abUrls) {
  group->distinct = abUrls.size();
  std::vector<std::shared_ptr<AbstractLoader>> started;
  for (const auto& url : abUrls) {
    auto loader = AssetBundleLoader::Loader(url, LoaderMode::Async);
    if (!loader) {
      VornLog::Warning(kTag, "preload {0}: {1}", url, loader.error());
      continue;
    }
    group->taken.push_back(*loader);
    started.push_back(*loader);
    (*loader)->Start();
  }
  for (const auto& loader : started) {
    while (!loader->IsCompleted()) co_await kiln::NextFrame();
    if (AbstractLoader::GetCacheLoader<AssetBundleLoader>(loader->Url(), loader->Type())) ++group->counted;
  }
  group->finished = true;
  CallAll(std::exchange(group->callbacks, {}), group->counted == group->distinct);
}

void ResModule::ReleasePreloadLoaders(const std::string& group) {
  auto it = preload_groups_.find(group);
  if (it == preload_groups_.end()) return;
  const std::shared_ptr<PreloadGroup> released = it->second;
  preload_groups_.erase(it);
  // A running preload ends here: its callers never hear of it.
  if (!released->finished) StopRoutine(released->routine);
  for (const auto& loader : released->taken) loader->Release();
}

// --- group download -----------------------------------------------------------------------------

void ResModule::DownloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                                 DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
                                 float interval) {
  auto it = download_groups_.find(group);
  const bool running = it != download_groups_.end();
  if (!running) it = download_groups_.emplace(group, std::make_shared<DownloadGroup>()).first;
  if (callback) it->second->callbacks.push_back(std::move(callback));
  if (progressCallback) it->second->progressCallbacks.push_back(std::move(progressCallback));
  if (!running) StartRoutine(GroupDownload(group, it->second, abUrls, interval));
}

void ResModule::RemoveDownloadCallback(const std::string& group) {
  if (auto it = download_groups_.find(group); it != download_groups_.end()) {
    it->second->callbacks.clear();
    it->second->progressCallbacks.clear();
  }
}

bool ResModule::CheckLoadersComplete(const std::vector<std::shared_ptr<PendingDownload>>& loaders,
                                     int64_t& downloadedSize, int64_t& downloadLength) {
  downloadedSize = 0;
  downloadLength = 0;
  bool completed = true;
  for (const auto& loader : loaders) {
    downloadedSize += loader->Downloaded();
    downloadLength += loader->DownloadSize();
    completed = completed && loader->IsCompleted();
  }
  return completed;
}

ResModule::LazyDownload ResModule::CheckLazyDownload(const std::string& abUrl) {
  std::string key(VornDef::LazyWebDownloadPrefix);
  key.append(abUrl);
  auto& prefs = StreamPrefs::Instance();
  if (!prefs.HasKey(key)) return {};
  const VersionPrefs record = prefs.CheckOutVersionPrefs(key);
  if (!record.found) return {true, std::nullopt};
  auto name = kiln::NormalName(abUrl, kiln::NameRule::Portable);
  if (!name) {
    VornLog::Error(kTag, "download refused: {0}", name.error());
    return {true, std::nullopt};
  }
  DownloadRequest request;
  request.url = FileUtils::GetCdnResPath(record.res, record.md5);
  request.md5 = record.md5;
  request.path = abUrl;
  request.targetFile = FileUtils::GetDataResPath2(*name);
  request.abUrl = abUrl;
  request.progressKey = abUrl;
  request.serverUrl = VornConf::Instance().ResDomain;
  request.totalSize = record.size;
  return {true, std::move(request), record.res};
}

kiln::Routine ResModule::GroupDownload(std::string name, std::shared_ptr<DownloadGroup> group,
                                       std::vector<std::string> abUrls, float interval) {
  std::vector<std::shared_ptr<PendingDownload>> downloads;
  bool refused = false;
  DownloadQueue* queue = DownloadQueue::Current();
  for (const auto& url : abUrls) {
    auto lazy = CheckLazyDownload(url);
    if (!lazy.request) continue;
    auto download = queue ? queue->Add(*lazy.request) : nullptr;
    if (!download) {
      VornLog::Warning(kTag, "download of {0} refused", url);
      refused = true;
      continue;
    }
    downloads.push_back(std::move(download));
  }
  if (queue && !downloads.empty()) queue->Start();
  for (;;) {
    int64_t downloaded = 0;
    int64_t length = 0;
    const bool completed = CheckLoadersComplete(downloads, downloaded, length);
    const float progress = length > 0 ? static_cast<float>(downloaded) / static_cast<float>(length) : 0.0f;
    for (const auto& callback : std::vector(group->progressCallbacks)) callback(progress, downloaded);
    if (interval <= 0) co_await kiln::NextFrame();
    else co_await kiln::WaitForSeconds(interval);
    if (completed) break;
  }
  bool success = !refused;
  for (const auto& download : downloads) success = success && download->IsSuccess();
  co_await kiln::NextFrame();
  const std::vector<DownloadDelegate> callbacks = std::exchange(group->callbacks, {});
  if (auto it = download_groups_.find(name); it != download_groups_.end() && it->second == group)
    download_groups_.erase(it);
  for (const auto& callback : callbacks) callback(success ? DownloadStatus::Success : DownloadStatus::Failed);
}

}  // namespace vorn
