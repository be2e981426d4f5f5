#pragma once
// One file fetched with a GET: kept in memory, or written to a target file
// through "<target>.tmp" in fragments of 1 MiB, its MD5 computed while it
// is written, and moved over the target only when the digest matches.
// Writes run on the main thread or, when the queue says so, on the
// download workers, one after another.
//
// Every download that starts ends exactly once: its finish callbacks hear
// Success or Failed (with the reason logged as a warning tagged with the
// class name), then it leaves its queue's pool. A script downloaded into
// the hot-update script folder must carry an MD5; once it is in place its
// digest is recorded for the script loader, which refuses it until then. An aborted download (Abort,
// the queue's ReleaseAll) calls nobody and leaves no ".tmp".
//
// Made and pooled by ResDownloadQueue; main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/web/web_request.h"
#include "res/download_file_writer.h"
#include "res/download_queue.h"
#include "res/download_workers.h"

namespace vorn {

class ResDownloadQueue;

class ResDownloader final : public PendingDownload, public std::enable_shared_from_this<ResDownloader> {
 public:
  static constexpr const char* kClassName = "ResDownloader";
  static constexpr size_t kFragmentSize = size_t{1} << 20;
  static constexpr std::chrono::seconds kTimeout{180};
  // Worker writes: past this much waiting for the disk, the transfer is
  // left to hold the next fragments, so memory stays bounded.
  static constexpr uint64_t kMaxQueuedWriteBytes = uint64_t{4} << 20;

  ResDownloader(ResDownloadQueue& queue, DownloadRequest request);
  ~ResDownloader() override;
  ResDownloader(const ResDownloader&) = delete;
  ResDownloader& operator=(const ResDownloader&) = delete;

  const DownloadRequest& request() const { return request_; }
  const std::string& Url() const { return request_.url; }
  const std::string& MD5() const { return request_.md5; }
  const std::string& OrgPath() const { return request_.path; }
  const std::string& FilePath() const { return request_.targetFile; }
  const std::string& ABUrl() const { return request_.abUrl; }
  int64_t TotalSize() const { return request_.totalSize; }

  // Nothing when already downloading or completed.
  void Start();
  void AddCallback(DownloaderDelgate callback);
  void AddProgressCallback(DownloaderProgressDelegate callback);
  // Before Start; seconds, 0 for none.
  void SetConnectTimeout(float seconds);
  void SetTimeOut(float seconds);
  // Stops it without calling anybody: the request, the worker tasks and
  // the ".tmp" go; it counts as completed and failed.
  void Abort();

  float Progress() const { return progress_; }
  bool IsDownloading() const { return is_downloading_; }
  bool IsError() const { return is_error_; }
  bool IsDisposed() const { return is_disposed_; }
  // The body of a finished in-memory download.
  const std::shared_ptr<const std::vector<uint8_t>>& ResultObject() const { return result_; }

  bool IsCompleted() const override { return is_completed_; }
  bool IsSuccess() const override { return !is_error_; }
  int64_t Downloaded() const override { return downloaded_; }
  int64_t DownloadSize() const override { return TotalSize() > 0 ? TotalSize() : download_size_; }
  // Bytes handed to the workers and not written yet.
  uint64_t QueuedWriteBytes() const { return writer_ ? writer_->queued() : 0; }

  // By the queue: a progress report to the callbacks, and once per frame
  // the hand-over of a file written by the workers.
  void ReportProgress();
  void CheckWriteFinish();

 private:
  bool UsesWorkers() const { return chain_ != nullptr; }
  bool PrepareFile();
  void OnTransferProgress(int64_t done, int64_t length);
  void OnFragments(std::vector<DownloadFileWriter::Fragment> fragments);
  void OnResponse(kiln::WebRequest& request);
  // False when the response ends the download as failed.
  bool CheckResponse(kiln::WebRequest& request);
  void FinishInMemory(const kiln::WebResponse& response);
  void FinishWrittenFile(const char* md5FailureNumber);
  bool RecordHotScript();
  void SendStartRecord();
  // Sent once the file has been written and checked, with that verdict.
  void SendFinishRecord(bool success, const std::string& errorMsg);
  void OnFinish(std::shared_ptr<const std::vector<uint8_t>> result, bool success);
  void Fail(std::string_view tag, const std::string& message);
  void Warn(const std::string& message);
  void StopTransfer();
  void DiscardFile();
  void Dispose();

  ResDownloadQueue* queue_;  // not owned; null once disposed
  DownloadRequest request_;
  std::chrono::milliseconds connect_timeout_{kiln::WebRequest::kDefaultConnectTimeout};
  std::chrono::milliseconds timeout_{kTimeout};
  std::shared_ptr<kiln::WebRequest> http_;
  std::shared_ptr<DownloadFileWriter> writer_;    // file downloads, from Start
  std::shared_ptr<DownloadWorkers::Chain> chain_;  // worker writes only
  std::chrono::system_clock::time_point start_time_;
  std::optional<std::chrono::system_clock::time_point> first_data_time_;
  int version_major_ = 0;
  int version_minor_ = 0;
  std::string hot_script_;  // the target's name in the hot-update script folder, if it lies there
  std::vector<DownloaderDelgate> finish_callbacks_;
  std::vector<DownloaderProgressDelegate> progress_callbacks_;
  std::shared_ptr<const std::vector<uint8_t>> result_;
  float progress_ = 0;
  int64_t downloaded_ = 0;
  int64_t download_size_ = 0;
  bool is_downloading_ = false;
  bool is_completed_ = false;
  bool is_error_ = false;
  bool is_disposed_ = false;
  bool waiting_for_writer_ = false;
};

}  // namespace vorn
