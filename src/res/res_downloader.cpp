#include "res/res_downloader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "core/stream_prefs.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/digest.h"
#include "kiln/engine.h"
#include "kiln/web/web_request_service.h"
#include "res/download_counter.h"
#include "res/res_download_queue.h"
#include "res/res_module.h"
#include "script/lua_const.h"
#include "script/verified_scripts.h"
#include "kiln/text.h"

namespace vorn {
namespace {

std::chrono::milliseconds FromSeconds(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<int64_t>(std::min(seconds, 86400.0f) * 1000));
}

}  // namespace

ResDownloader::ResDownloader(ResDownloadQueue& queue, DownloadRequest request)
    : queue_(&queue), request_(std::move(request)) {
  VornLog::Info(kClassName, "Download Asset Url: {0}, MD5: {1}, FilePath: {2}.", request_.url, request_.md5,
                request_.targetFile);
}

ResDownloader::~ResDownloader() {
  if (http_) http_->Abort();
  if (writer_ && !is_completed_) DiscardFile();
}

void ResDownloader::AddCallback(DownloaderDelgate callback) {
  if (callback) finish_callbacks_.push_back(std::move(callback));
}

void ResDownloader::AddProgressCallback(DownloaderProgressDelegate callback) {
  if (callback) progress_callbacks_.push_back(std::move(callback));
}

void ResDownloader::SetConnectTimeout(float seconds) { connect_timeout_ = FromSeconds(seconds); }
void ResDownloader::SetTimeOut(float seconds) { timeout_ = FromSeconds(seconds); }

void ResDownloader::Warn(const std::string& message) {
  if (queue_) queue_->AddErrorMsg(kClassName, message, true);
  else VornLog::Warning(kClassName, "{0}", message);
}

void ResDownloader::Fail(std::string_view tag, const std::string& message) {
  if (queue_) queue_->AddErrorMsg(tag, message, true);
  OnFinish(nullptr, false);
}

bool ResDownloader::PrepareFile() {
  auto name = kiln::NameBeneath(queue_->baseFolder(), FilePath());
  if (!name) {
    Fail("Start", fmt::format("download target refused: {} (url: {})", name.error(), Url()));
    return false;
  }
  const std::filesystem::path target = queue_->baseFolder() / *name;
  if (auto script = kiln::NameBeneath(LuaConst::luaResDir(), target.string())) {
    if (MD5().empty()) {
      Fail("Start", fmt::format("a script download needs an md5: {} (url: {})", *script, Url()));
      return false;
    }
    hot_script_ = *script;
  }
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  writer_ = std::make_shared<DownloadFileWriter>(queue_->engine().files(), target, MD5());
  // A ".tmp" that a killed run left is never taken for the file.
  queue_->engine().files().Remove(writer_->tempPath());
  if (queue_->UseThreadDownload()) chain_ = queue_->workers().MakeChain();
  return true;
}

void ResDownloader::Start() {
  if (is_downloading_ || is_completed_ || !queue_) return;
  is_downloading_ = true;
  if (queue_->IsDiskFullError()) {
    Fail("Start", std::string(ResDownloadQueue::kDiskFull));
    return;
  }
  const bool toFile = !FilePath().empty();
  if (toFile && !PrepareFile()) return;
  try {
    http_ = kiln::WebRequestService::Of(queue_->engine()).Create(Url());
    http_->SetTimeout(timeout_);
    http_->SetConnectTimeout(connect_timeout_);
    http_->SetDisableCache(true);
    http_->SetMaxRedirects(kiln::WebRequest::kMaxRedirects);
    // The request's handlers hold a weak handle: it is aborted before we go.
    std::weak_ptr<ResDownloader> weak = weak_from_this();
    http_->OnDownloadProgress([weak](kiln::WebRequest&, int64_t done, int64_t length) {
      if (auto self = weak.lock()) self->OnTransferProgress(done, length);
    });
    if (toFile) {
      http_->SetStreaming(kFragmentSize);
      http_->OnFragments([weak](kiln::WebRequest&, std::vector<kiln::WebRequest::Fragment> fragments, bool) {
        if (auto self = weak.lock()) self->OnFragments(std::move(fragments));
      });
      if (UsesWorkers())
        http_->OnFragmentsWanted([weak] {
          auto self = weak.lock();
          return !self || self->QueuedWriteBytes() < kMaxQueuedWriteBytes;
        });
    }
    http_->OnFinished([weak](kiln::WebRequest& request) {
      if (auto self = weak.lock()) self->OnResponse(request);
    });
    SendStartRecord();
    http_->Send();
  } catch (const std::exception& e) {
    const std::string message = e.what();
    if (message.find(ResDownloadQueue::kDiskFull) != std::string::npos) queue_->OnDiskFull();
    StopTransfer();
    DiscardFile();
    Fail("Start", message);
  }
}

void ResDownloader::OnTransferProgress(int64_t done, int64_t length) {
  if (!first_data_time_) first_data_time_ = std::chrono::system_clock::now();
  downloaded_ = done;
  if (length > 0) download_size_ = length;
  const int64_t total = TotalSize() > 0 ? TotalSize() : length;
  // Unknown length: nothing to measure against yet.
  const double ratio = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
  progress_ = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

void ResDownloader::OnFragments(std::vector<DownloadFileWriter::Fragment> fragments) {
  if (is_completed_ || !writer_) return;
  if (!UsesWorkers()) {
    writer_->Append(fragments);
    return;
  }
  uint64_t bytes = 0;
  for (const auto& fragment : fragments) bytes += fragment.size();
  writer_->AddQueued(bytes);
  chain_->Post([writer = writer_, fragments = std::move(fragments), bytes] {
    writer->Append(fragments);
    writer->RemoveQueued(bytes);
  });
}

bool ResDownloader::CheckResponse(kiln::WebRequest& request) {
  if (request.state() != kiln::WebRequestState::Finished || !request.response()) {
    Warn(fmt::format("Http Request State: {} url: {}", kiln::ToString(request.state()), Url()));
    return false;
  }
  const kiln::WebResponse& response = *request.response();
  if (!response.isSuccess()) {
    Warn(fmt::format("Http Request code not between 200~400: {} url: {}", response.statusCode, Url()));
    if (!response.statusMessage.empty()) Warn(fmt::format("{} (url:{})", response.statusMessage, Url()));
    return false;
  }
  return true;
}

void ResDownloader::OnResponse(kiln::WebRequest& request) {
  if (is_completed_) return;
  if (kiln::WebRequestService::Of(queue_->engine()).isApplicationQuitting()) {
    DiscardFile();
    OnFinish(nullptr, false);
    return;
  }
  downloaded_ = request.downloadedBytes();
  if (request.response()) {
    version_major_ = request.response()->versionMajor;
    version_minor_ = request.response()->versionMinor;
  }
  if (!CheckResponse(request)) {
    DiscardFile();
    OnFinish(nullptr, false);
    return;
  }
  if (!writer_) {
    FinishInMemory(*request.response());
    return;
  }
  if (!UsesWorkers()) {
    writer_->Finish();
    FinishWrittenFile("1");
    return;
  }
  // The workers finish the file; CheckWriteFinish takes it from there.
  waiting_for_writer_ = true;
  chain_->Post([writer = writer_] { writer->Finish(); });
}

void ResDownloader::FinishInMemory(const kiln::WebResponse& response) {
  std::string computed;
  try {
    computed = MD5().empty() ? std::string() : kiln::Md5Hex(std::span<const uint8_t>(response.data));
  } catch (const kiln::DigestError& e) {
    Fail(kClassName, e.what());
    return;
  }
  if (!MD5().empty() && !kiln::EqualsIgnoringCase(MD5(), computed)) {
    Fail(kClassName, fmt::format("Error: md5 verification failed 2. url: {}, {}, {}", Url(), MD5(), computed));
    return;
  }
  OnFinish(std::make_shared<const std::vector<uint8_t>>(response.data), true);
}

void ResDownloader::CheckWriteFinish() {
  if (!waiting_for_writer_ || !writer_->IsFinished()) return;
  waiting_for_writer_ = false;
  FinishWrittenFile("3");
}

void ResDownloader::FinishWrittenFile(const char* md5FailureNumber) {
  const DownloadFileWriter::Outcome& outcome = writer_->outcome();
  if (outcome.diskFull) queue_->OnDiskFull();
  std::string failure;
  if (!outcome.ioRight) {
    queue_->engine().debug().Log(fmt::format("download write failed: {}", outcome.ioError));
    failure = fmt::format("Error: io failed. url: {}", Url());
  } else if (!outcome.md5Right) {
    failure = fmt::format("Error: md5 verification failed {}. url: {}, {}, {}", md5FailureNumber, Url(), MD5(),
                          outcome.checkedMd5);
  } else if (!RecordHotScript()) {
    failure = fmt::format("Error: io failed. url: {}", Url());
  }
  if (UsesWorkers()) SendFinishRecord(failure.empty(), failure);
  if (!failure.empty()) {
    Fail(kClassName, failure);
    return;
  }
  OnFinish(nullptr, true);
}

void ResDownloader::SendStartRecord() {
  start_time_ = std::chrono::system_clock::now();
  if (!queue_->CounterInfoEnabled()) return;
  DownloadCounterInfo info;
  info.fileName = Url();
  info.md5 = MD5();
  info.url = http_ ? http_->uriHost() : std::string();
  info.fileSize = TotalSize();
  info.startTimeStamp = DownloadCounter::TimeStamp(start_time_);
  info.action = "StartDownload";
  DownloadCounter::AddStartCounterInfo(Url(), info);
}

void ResDownloader::SendFinishRecord(bool success, const std::string& errorMsg) {
  if (!queue_->CounterInfoEnabled()) return;
  const auto now = std::chrono::system_clock::now();
  DownloadCounterInfo info;
  info.fileName = Url();
  info.time = static_cast<int32_t>(
      std::min<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start_time_).count(), INT32_MAX));
  info.versionMajor = version_major_;
  info.versionMinor = version_minor_;
  info.md5 = MD5();
  info.url = http_ ? http_->uriHost() : std::string();
  info.fileSize = TotalSize();
  info.action = "FinishDownload";
  info.errorMsg = errorMsg;
  info.isSuccess = success;
  info.realStartTimeStamp =
      first_data_time_ ? DownloadCounter::TimeStamp(*first_data_time_) : DownloadCounter::ZeroDateTimeStamp();
  info.endTimeStamp = DownloadCounter::TimeStamp(now);
  DownloadCounter::AddCounterInfo(Url(), info);
}

// After the rename: a crash in between leaves a script the loader refuses
// and falls back from, never one it runs unverified.
bool ResDownloader::RecordHotScript() {
  if (hot_script_.empty()) return true;
  return VerifiedScripts::Record(queue_->engine().files(), LuaConst::luaResDir(), hot_script_, MD5());
}

void ResDownloader::ReportProgress() {
  if (is_completed_ || is_disposed_) return;
  for (size_t i = 0; i < progress_callbacks_.size(); ++i) {
    auto callback = progress_callbacks_[i];  // may add more
    callback(DownloadStatus::Progress, progress_, static_cast<float>(downloaded_));
  }
  if (ResModule* module = ResModule::Instance())
    module->OnDownloadAssetCallback(DownloadStatus::Progress, progress_, OrgPath(), MD5(), downloaded_, TotalSize());
}

void ResDownloader::OnFinish(std::shared_ptr<const std::vector<uint8_t>> result, bool success) {
  if (is_completed_) return;
  auto keep_alive = shared_from_this();  // leaving the pool may drop the last owner
  progress_ = 1;
  result_ = std::move(result);
  is_downloading_ = false;
  is_error_ = !success;
  is_completed_ = true;
  if (success && !ABUrl().empty()) {
    std::string key(VornDef::LazyWebDownloadPrefix);
    key.append(ABUrl());
    StreamPrefs::Instance().DeleteKey(key);
  }
  const DownloadStatus status = success ? DownloadStatus::Success : DownloadStatus::Failed;
  if (!queue_ || !kiln::WebRequestService::Of(queue_->engine()).isApplicationQuitting()) {
    for (size_t i = 0; i < finish_callbacks_.size(); ++i) {
      auto callback = finish_callbacks_[i];  // callbacks added meanwhile are called too
      callback(status, result_);
    }
    if (ResModule* module = ResModule::Instance())
      module->OnDownloadAssetCallback(status, progress_, OrgPath(), MD5(), downloaded_, TotalSize());
  }
  finish_callbacks_.clear();
  Dispose();
}

void ResDownloader::Abort() {
  if (is_disposed_) return;
  auto keep_alive = shared_from_this();
  StopTransfer();
  if (!is_completed_) DiscardFile();
  is_downloading_ = false;
  if (!is_completed_) is_error_ = true;
  is_completed_ = true;
  finish_callbacks_.clear();
  Dispose();
}

void ResDownloader::StopTransfer() {
  if (!http_) return;
  auto request = std::move(http_);
  request->OnDownloadProgress(nullptr);
  request->OnFragments(nullptr);
  request->OnFinished(nullptr);
  request->Abort();
}

void ResDownloader::DiscardFile() {
  waiting_for_writer_ = false;
  if (!writer_) return;
  writer_->Cancel();
  if (UsesWorkers()) chain_->Post([writer = writer_] { writer->Discard(); });
  else if (!writer_->IsFinished()) writer_->Discard();
}

void ResDownloader::Dispose() {
  if (is_disposed_) return;
  StopTransfer();
  progress_callbacks_.clear();
  finish_callbacks_.clear();
  is_disposed_ = true;
  if (ResDownloadQueue* queue = std::exchange(queue_, nullptr)) queue->Remove(*this);
}

}  // namespace vorn
