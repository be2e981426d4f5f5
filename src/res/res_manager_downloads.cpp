#include <filesystem>
#include <memory>
#include <utility>

#include "core/file_utils.h"
#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/routine.h"
#include "res/download_queue.h"
#include "res/res_manager.h"
#include "res/res_module.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "ResManager";

using Finish = std::function<void(const PendingDownload& download)>;

kiln::Routine Follow(std::shared_ptr<PendingDownload> download, Finish finish,
                     DownloadProgressDelegate progressCallback) {
  while (!download->IsCompleted()) {
    if (progressCallback) {
      const int64_t size = download->DownloadSize();
      const auto downloaded = static_cast<float>(download->Downloaded());
      progressCallback(DownloadStatus::Progress, size > 0 ? downloaded / static_cast<float>(size) : 0, downloaded);
    }
    co_await kiln::NextFrame();
  }
  finish(*download);
}

// Queues one file and follows it; false (logged) when it cannot start.
bool Queue(const DownloadRequest& request, Finish finish, DownloadProgressDelegate progressCallback) {
  ResModule* module = ResModule::Instance();
  DownloadQueue* queue = DownloadQueue::Current();
  if (!module || !queue) {
    VornLog::Error(kTag, "download of {0} refused: no download queue is running", request.url);
    return false;
  }
  std::shared_ptr<PendingDownload> download = queue->Add(request);
  if (!download) {
    VornLog::Error(kTag, "download of {0} refused by the download queue", request.url);
    return false;
  }
  queue->Start();
  module->StartRoutine(Follow(std::move(download), std::move(finish), std::move(progressCallback)));
  return true;
}

// `filePath` beneath `root`, or none (logged) when it would leave it.
std::optional<std::string> Target(const std::string& root, const std::string& filePath, const std::string& url) {
  auto target = kiln::ContainedPath(root, filePath, kiln::NameRule::Portable);
  if (!target) {
    VornLog::Error(kTag, "download of {0} refused: {1}", url, target.error());
    return std::nullopt;
  }
  return target->string();
}

void DownloadTo(const std::string& root, const std::string& url, const std::string& md5, const std::string& path,
                const std::string& filePath, DownloadDelegate callback, DownloadProgressDelegate progressCallback,
                const std::string& serverUrl, int64_t totalSize) {
  std::optional<std::string> target = Target(root, filePath, url);
  DownloadRequest request{url, md5, path, target.value_or(""), "", "", serverUrl, totalSize, false, false};
  Finish finish = [callback](const PendingDownload& download) {
    if (callback) callback(download.IsSuccess() ? DownloadStatus::Success : DownloadStatus::Failed);
  };
  if (!target || !Queue(request, std::move(finish), std::move(progressCallback))) {
    if (callback) callback(DownloadStatus::Failed);
  }
}

void DownloadToMemory(const std::string& url, std::function<void(DownloadStatus, const std::vector<uint8_t>*)> done,
                      DownloadProgressDelegate progressCallback, const std::string& serverUrl, int64_t totalSize) {
  DownloadRequest request{url, "", "", "", "", "", serverUrl, totalSize, false, false};
  Finish finish = [done](const PendingDownload& download) {
    const bool ok = download.IsSuccess();
    done(ok ? DownloadStatus::Success : DownloadStatus::Failed, ok ? download.Bytes() : nullptr);
  };
  if (!Queue(request, std::move(finish), std::move(progressCallback))) done(DownloadStatus::Failed, nullptr);
}

}  // namespace

void ResManager::DownloadRes(const std::string& url, const std::string& md5, const std::string& path,
                             const std::string& filePath, DownloadDelegate callback,
                             DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                             int64_t totalSize) {
  // Files here may later be loaded as code: unchecked bytes never land here.
  if (md5.empty()) {
    VornLog::Error(kTag, "download of {0} refused: a resource needs its MD5", url);
    if (callback) callback(DownloadStatus::Failed);
    return;
  }
  DownloadTo(FileUtils::GetDataResPath2(""), url, md5, path, filePath, std::move(callback),
             std::move(progressCallback), serverUrl, totalSize);
}

void ResManager::DownloadFile(const std::string& url, const std::string& md5, const std::string& path,
                              const std::string& filePath, DownloadDelegate callback,
                              DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                              int64_t totalSize) {
  DownloadTo(FileUtils::GetDataPath(""), url, md5, path, filePath, std::move(callback), std::move(progressCallback),
             serverUrl, totalSize);
}

void ResManager::DownloadFile2Root(const std::string& url, const std::string& md5, const std::string& path,
                                   const std::string& filePath, DownloadDelegate callback,
                                   DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                                   int64_t totalSize) {
  DownloadTo(FileUtils::GetRootPath(""), url, md5, path, filePath, std::move(callback), std::move(progressCallback),
             serverUrl, totalSize);
}

void ResManager::DownloadBytes(const std::string& url, DownloadBytesDelegate callback,
                               DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                               int64_t totalSize) {
  DownloadToMemory(
      url,
      [callback](DownloadStatus status, const std::vector<uint8_t>* bytes) {
        if (callback) callback(status, bytes ? *bytes : std::vector<uint8_t>());
      },
      std::move(progressCallback), serverUrl, totalSize);
}

void ResManager::DownloadString(const std::string& url, DownloadStringDelegate callback,
                                DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                                int64_t totalSize) {
  DownloadToMemory(
      url,
      [callback](DownloadStatus status, const std::vector<uint8_t>* bytes) {
        if (!callback) return;
        if (status == DownloadStatus::Success && bytes) callback(status, std::string(bytes->begin(), bytes->end()));
        else callback(status, std::string());
      },
      std::move(progressCallback), serverUrl, totalSize);
}

}  // namespace vorn
