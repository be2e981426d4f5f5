#pragma once
// ResModule: the resource layer's one engine component. It maps a resource
// path to the asset package holding it, tells where a file lies, runs the
// configured preload, the preload and download groups with their callbacks,
// forwards low memory to the loaders and the scripts, and does the full
// reset of the resource layer. The loaders run their asynchronous work as
// routines on it.
//
// Failures go to the callbacks with a failure status and to VornLog with
// "ResModule" as tag. One per engine (Instance()), main thread only; every
// field below belongs to the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/routine.h"
#include "res/download_queue.h"
#include "res/load_delegate.h"
#include "res/res_info.h"

namespace vorn {

class AbstractLoader;
struct Dependency;

using DownloadDelegate = std::function<void(DownloadStatus status)>;
using DownloadGroupProgressDelegate = std::function<void(float progress, int64_t downloaded)>;
using DownloadAssetDelegate = std::function<void(DownloadStatus status, float progress, const std::string& path,
                                                 const std::string& md5, int64_t downloaded, int64_t fileSize)>;
using LowMemoryDelegate = std::function<void()>;

class ResModule : public kiln::Behaviour {
 public:
  // The module of the current engine, or null before it is made.
  static ResModule* Instance();

  // Runs a loader's asynchronous work on the module; without one the load
  // fails, logged.
  static void RunLoad(AbstractLoader& loader, kiln::Routine routine);

  // --- start-up -----------------------------------------------------------------
  // Sets the loaders' dispose thresholds from the device's memory.
  static void Run();
  // Stops the module's routines and forgets its groups (their callbacks are
  // never called), then drops every download, loader and cached picture.
  static void Reset();
  void Clear();

  // --- path to package ------------------------------------------------------------
  // Folders listed in "ab_dirs" hold one package per folder; every other
  // resource is a package of its own. Lower-cased, ".bytes" appended.
  static std::string GetBundleName(const std::string& url);
  static std::string GetABUrl(const std::string& url, bool isAB);
  static std::vector<std::string> GetABUrls(const std::vector<std::string>& urls, bool isAB);
  // The package and every package it depends on, first seen first.
  static std::vector<std::string> GetAllABUrl(const std::string& url, bool isAB);
  static std::vector<std::string> GetAllABUrls(const std::vector<std::string>& urls, bool isAB);
  // The file name without extension, lower-cased: the asset's name.
  static std::string GetResName(std::string_view url);

  // --- where a file is ---------------------------------------------------------------
  // The downloaded copy first, then the application package. None for an
  // empty url, a url that is not a contained relative path (logged), or a
  // file in neither place.
  static std::optional<ResInfo> GetResInfo(const std::string& url, bool withFileProtocol, bool isLua);

  // --- preload -------------------------------------------------------------------------
  // The configured "preload_abs" packages; success only when every one
  // loaded. A null callback is allowed.
  void PreloadABsAsync(LoadDelegate callback);
  // A group of packages loaded at once and kept until ReleasePreloadLoaders.
  // A second call for a group joins it: called back when it finishes, or at
  // once with its result when it already has.
  void PreloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls, LoadDelegate callback);
  // Stops the group's routine when it still runs and gives back every
  // reference it took.
  void ReleasePreloadLoaders(const std::string& group);

  // --- group download --------------------------------------------------------------------
  // Downloads the packages of the list marked for lazy download. Callbacks of
  // every caller are kept; a group whose routine still runs gets no second
  // routine, and the new callbacks hear the running one's result.
  void DownloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls, DownloadDelegate callback,
                        DownloadGroupProgressDelegate progressCallback, float interval);
  // The downloads go on; the routine ends without calling anybody.
  void RemoveDownloadCallback(const std::string& group);
  static bool CheckLoadersComplete(const std::vector<std::shared_ptr<PendingDownload>>& loaders,
                                   int64_t& downloadedSize, int64_t& downloadLength);
  bool IsDownloadGroupRunning(const std::string& group) const { return download_groups_.count(group) != 0; }

  // --- callbacks and forwards --------------------------------------------------------------
  void SetDownloadAssetCallback(DownloadAssetDelegate callback) { download_asset_callback_ = std::move(callback); }
  void OnDownloadAssetCallback(DownloadStatus status, float progress, const std::string& path, const std::string& md5,
                               int64_t downloaded, int64_t fileSize);
  void SetLowMemoryCallback(LowMemoryDelegate callback) { low_memory_callback_ = std::move(callback); }
  // The platform's low-memory notification.
  void OnLowMemory();
  static void SetCheckDownloadProgressTime(float interval);
  static void ReleaseByDependency(const std::optional<Dependency>& dependency);
  static void ForceDisposeByDependency(const std::optional<Dependency>& dependency);
  static void ForceGCCollect();

  // The lazy-download marker of a package: not marked, marked with a
  // record that does not hold (deleted by the store) or a path that is
  // refused (logged), or the download it asks for.
  struct LazyDownload {
    bool marked = false;
    std::optional<DownloadRequest> request;
    std::string res;  // the file's name on the content server
  };
  static LazyDownload CheckLazyDownload(const std::string& abUrl);

  // Whether lazy downloads may start (the resource cache's switch).
  static bool IsDownloadEnabled();
  static void SetDownloadEnabled(bool enabled);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PreloadGroup {
    std::vector<std::shared_ptr<AbstractLoader>> taken;  // one reference each
    size_t distinct = 0;
    size_t counted = 0;
    bool finished = false;
    std::vector<LoadDelegate> callbacks;
    kiln::RoutineHandle routine;
  };
  struct DownloadGroup {
    std::vector<DownloadDelegate> callbacks;
    std::vector<DownloadGroupProgressDelegate> progressCallbacks;
  };

  kiln::Routine ConfiguredPreload();
  kiln::Routine GroupPreload(std::shared_ptr<PreloadGroup> group, std::vector<std::string> abUrls);
  kiln::Routine GroupDownload(std::string name, std::shared_ptr<DownloadGroup> group,
                              std::vector<std::string> abUrls, float interval);

  // Package loaders of the configured preload, each holding the reference
  // it took for the rest of the run: a later run takes no second one, and
  // the loaders' full release drops them.
  std::vector<std::shared_ptr<AbstractLoader>> preload_loaders_;
  kiln::RoutineHandle configured_preload_;
  std::vector<LoadDelegate> configured_callbacks_;
  std::map<std::string, std::shared_ptr<PreloadGroup>> preload_groups_;
  std::map<std::string, std::shared_ptr<DownloadGroup>> download_groups_;
  DownloadAssetDelegate download_asset_callback_;
  LowMemoryDelegate low_memory_callback_;
};

}  // namespace vorn
