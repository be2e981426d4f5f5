#pragma once
// The engine's download queue: turns each request into the pooled
// ResDownloader of its url and file, starts it at once (only the web
// client's per-server connection limit applies), reports the progress of
// every running download at a fixed interval of game time and hands files
// written on the workers back to the main thread.
//
// A request for a url already on its way joins that download when it asks
// for the same file and digest; otherwise it gets a download of its own,
// which waits while another download writes the same target.
//
// After a full disk no download runs: each Start fails at once with
// "Disk full", until ReleaseAll (the restart's reset) clears it.
// Main thread only, except the workers it owns.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "res/download_queue.h"
#include "res/download_settings.h"
#include "res/download_workers.h"

namespace kiln {
class Engine;
}

namespace vorn {

class ResDownloader;

class ResDownloadQueue final : public DownloadQueue {
 public:
  static constexpr float kDefaultCheckProgressTime = 0.5f;
  static constexpr std::string_view kDiskFull = "Disk full";

  explicit ResDownloadQueue(kiln::Engine& engine);
  ~ResDownloadQueue() override;

  // The current engine's queue when it is this kind, else null.
  static ResDownloadQueue* Current();

  std::shared_ptr<PendingDownload> Add(const DownloadRequest& request) override;
  void AddCallback(DownloaderDelgate callback) override;
  void AddProgressCallback(DownloaderProgressDelegate callback) override;
  void Start() override;
  void CheckDownloadProgress() override;
  void SetCheckProgressTime(float seconds) override;
  void ReleaseAll() override;

  // The same, with the downloader itself.
  std::shared_ptr<ResDownloader> AddDownloader(const DownloadRequest& request);
  // The downloader of the last Add, until Start.
  const std::shared_ptr<ResDownloader>& LastDownloadLoader() const { return last_; }
  // The first pooled downloader of `url`, or null.
  std::shared_ptr<ResDownloader> GetLoader(const std::string& url) const;
  size_t pooledCount() const { return pool_.size(); }

  float CheckProgressTime() const { return check_progress_time_; }
  // The switches below are the engine's DownloadSettings, which scripts set.
  void SetUseThreadDownload(bool value) { settings_.useThreadDownload = value; }
  bool UseThreadDownload() const { return settings_.useThreadDownload; }
  DownloadWorkers& workers() { return workers_; }
  // The workers take the pool bounds of the settings; done at construction
  // and whenever scripts change them.
  void ApplyPoolBounds();
  bool IsDiskFullError() const { return disk_full_; }
  // Statistics records to the scripts (DownloadCounter); off by default.
  void SetEnableCounterInfo(bool enable) { settings_.enableDownloadCounter = enable; }
  bool CounterInfoEnabled() const { return settings_.enableDownloadCounter; }

  // Target files must lie beneath this folder (the data folder by default).
  void SetBaseFolder(std::filesystem::path folder) { base_folder_ = std::move(folder); }
  const std::filesystem::path& baseFolder() const { return base_folder_; }

  void SetDownloadErrorMsgEnabled(bool enabled) { settings_.downloadErrorMsgEnabled = enabled; }
  const std::string& GetDownloadErrorMsg() const { return settings_.downloadErrorMsg; }
  void SetDownloadErrorMsg(std::string text) { settings_.downloadErrorMsg = std::move(text); }
  // Logs `msg` under `tag` and collects it when collection is on.
  void AddErrorMsg(std::string_view tag, const std::string& msg, bool isWarning);

  kiln::Engine& engine() { return engine_; }

 private:
  friend class ResDownloader;
  void OnDiskFull() { disk_full_ = true; }
  // Leaves the pool; the next request for its url downloads again.
  void Remove(const ResDownloader& downloader);
  void StartOrDefer(const std::shared_ptr<ResDownloader>& downloader);
  bool TargetBusy(const ResDownloader& downloader) const;
  void StartDeferred();

  kiln::Engine& engine_;
  DownloadSettings& settings_;
  // Declared first so it goes last: downloaders' chains post to it until then.
  DownloadWorkers workers_;
  std::vector<std::shared_ptr<ResDownloader>> pool_;      // in order of Add
  std::vector<std::shared_ptr<ResDownloader>> deferred_;  // started once their target is free
  std::shared_ptr<ResDownloader> last_;
  bool last_refused_ = false;
  std::filesystem::path base_folder_;
  float check_progress_time_ = kDefaultCheckProgressTime;
  double last_check_progress_time_ = -1;
  bool disk_full_ = false;
};

}  // namespace vorn
