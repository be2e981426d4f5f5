#pragma once
// What the resource layer asks of the downloader: queue one file for the
// downloaded-resource folder and follow it. The downloader itself is a
// subsystem of its own; until it is installed (SetDownloadQueue), every
// download is refused, so nothing waits for a file that cannot come.
//
// One queue per engine, reached through DownloadQueue::Current(). Main
// thread only: the downloader reports progress and completion there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

enum class DownloadStatus : int32_t { Progress = 0, Success = 1, Failed = 2 };

// The end of a download, once: the body of an in-memory download on
// success, else null.
using DownloaderDelgate =
    std::function<void(DownloadStatus status, std::shared_ptr<const std::vector<uint8_t>> resultObj)>;
// Every report interval while it runs: progress in [0, 1] and the bytes so far.
using DownloaderProgressDelegate = std::function<void(DownloadStatus status, float progress, float downloaded)>;

struct DownloadRequest {
  std::string url;          // on the content server
  std::string md5;
  std::string path;         // the resource's path as the version file lists it
  std::string targetFile;   // where the file is written
  std::string abUrl;        // the package url of a synchronous load, else empty
  std::string progressKey;
  std::string serverUrl;
  int64_t totalSize = 0;
  bool useDownloadGroup = false;
  bool silent = false;
};

// One file being downloaded, as long as anybody follows it.
class PendingDownload {
 public:
  virtual ~PendingDownload() = default;
  virtual bool IsCompleted() const = 0;
  // Meaningful once completed.
  virtual bool IsSuccess() const = 0;
  virtual int64_t Downloaded() const = 0;
  virtual int64_t DownloadSize() const = 0;
  // What a download with no target file received; null for one that writes
  // a file, or before it completed.
  virtual const std::vector<uint8_t>* Bytes() const { return nullptr; }
};

class DownloadQueue {
 public:
  virtual ~DownloadQueue() = default;

  // The current engine's queue, or null before one is installed.
  static DownloadQueue* Current();
  // Installs the current engine's queue; null removes it.
  static void SetCurrent(std::unique_ptr<DownloadQueue> queue);

  // Queues the download; null when the queue refuses it (a full disk, for
  // example). A request for a file already on its way joins that download.
  virtual std::shared_ptr<PendingDownload> Add(const DownloadRequest& request) = 0;
  // Follow the download of the last Add. After an Add that was refused the
  // callback hears Failed at once instead of never.
  virtual void AddCallback(DownloaderDelgate callback) = 0;
  virtual void AddProgressCallback(DownloaderProgressDelegate callback) = 0;
  // Starts the download of the last Add and forgets it.
  virtual void Start() = 0;
  // Every frame.
  virtual void CheckDownloadProgress() = 0;
  virtual void SetCheckProgressTime(float seconds) = 0;
  // Drops every download; their followers see them fail.
  virtual void ReleaseAll() = 0;
};

}  // namespace vorn
