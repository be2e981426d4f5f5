/*
 * Pools downloads, starts them and reports their progress. Callers work in steps: Add selects a
 * new or matching download as last_, the callback methods attach to it, and Start launches it and
 * clears last_. A download whose target file is being written by another waits in deferred_ until
 * a progress pass or a removal tries it again. Loops that may run callbacks walk copies, because
 * those callbacks can change the pool.
 */
#include "res/res_download_queue.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "res/res_downloader.h"
#include "kiln/text.h"

namespace vorn {
namespace {

// A reset waits this long for the workers to close and remove their files.
constexpr std::chrono::seconds kWorkerDrainLimit{10};

// Digests match regardless of letter case, so "AB12" equals "ab12"; target paths must compare
// equal.
bool SameFileAndDigest(const DownloadRequest& a, const DownloadRequest& b) {
  return a.targetFile == b.targetFile && kiln::EqualsIgnoringCase(a.md5, b.md5);
}

}  // namespace

ResDownloadQueue::ResDownloadQueue(kiln::Engine& engine)
    : engine_(engine),
      settings_(engine.instances().GetOrCreate<DownloadSettings>()),
      base_folder_(engine.application().persistentDataPath) {
  ApplyPoolBounds();
}

void ResDownloadQueue::ApplyPoolBounds() {
  // The worker thread counts are what the pool uses; the completion port counts are not passed on.
  workers_.SetThreadCounts(settings_.poolMin.workerThreads, settings_.poolMax.workerThreads);
}

ResDownloadQueue::~ResDownloadQueue() {
  // Waiting downloads are dropped first, so a removal during the aborts cannot start one of them.
  deferred_.clear();
  for (const auto& downloader : std::vector(pool_)) downloader->Abort();
  // The workers run what the aborts posted, then stop.
}

ResDownloadQueue* ResDownloadQueue::Current() { return dynamic_cast<ResDownloadQueue*>(DownloadQueue::Current()); }

std::shared_ptr<PendingDownload> ResDownloadQueue::Add(const DownloadRequest& request) {
  return AddDownloader(request);
}

std::shared_ptr<ResDownloader> ResDownloadQueue::AddDownloader(const DownloadRequest& request) {
  last_.reset();
  // An empty url is remembered as refused, so that a following AddCallback can answer Failed at
  // once.
  last_refused_ = request.url.empty();
  if (last_refused_) {
    AddErrorMsg("AutoNew", "url is null.", true);
    return nullptr;
  }
  // One url requested for two different files gives two downloads; the same url, file and digest
  // joins the pooled one.
  for (const auto& downloader : pool_)
    if (downloader->Url() == request.url && SameFileAndDigest(downloader->request(), request)) {
      last_ = downloader;
      return last_;
    }
  last_ = std::make_shared<ResDownloader>(*this, request);
  pool_.push_back(last_);
  return last_;
}

void ResDownloadQueue::AddCallback(DownloaderDelgate callback) {
  // After Start there is neither a last download nor a refusal, so a late callback is dropped
  // without being called.
  if (last_) last_->AddCallback(std::move(callback));
  else if (last_refused_ && callback) callback(DownloadStatus::Failed, nullptr);
}

void ResDownloadQueue::AddProgressCallback(DownloaderProgressDelegate callback) {
  if (last_) last_->AddProgressCallback(std::move(callback));
}

void ResDownloadQueue::Start() {
  last_refused_ = false;
  // last_ is emptied before the start, so an Add made from a callback during it keeps its own
  // selection.
  if (auto downloader = std::exchange(last_, nullptr)) StartOrDefer(downloader);
}

bool ResDownloadQueue::TargetBusy(const ResDownloader& downloader) const {
  if (downloader.FilePath().empty()) return false;
  return std::any_of(pool_.begin(), pool_.end(), [&](const auto& other) {
    // Only running downloads block a target; pooled ones that have not started do not.
    return other.get() != &downloader && other->IsDownloading() && other->FilePath() == downloader.FilePath();
  });
}

void ResDownloadQueue::StartOrDefer(const std::shared_ptr<ResDownloader>& downloader) {
  // A request that joined a running or completed download has nothing left to start.
  if (downloader->IsDownloading() || downloader->IsCompleted()) return;
  if (TargetBusy(*downloader)) {
    if (std::find(deferred_.begin(), deferred_.end(), downloader) == deferred_.end()) deferred_.push_back(downloader);
    return;
  }
  downloader->Start();
}

void ResDownloadQueue::StartDeferred() {
  if (deferred_.empty()) return;
  // The list is emptied before the walk because StartOrDefer may append to it. If two entries wait
  // for one file, the first starts and the second is deferred again.
  for (const auto& downloader : std::exchange(deferred_, {}))
    if (!downloader->IsDisposed()) StartOrDefer(downloader);
}

void ResDownloadQueue::CheckDownloadProgress() {
  // Callbacks may add and start downloads: every pass walks a snapshot.
  for (const auto& downloader : std::vector(pool_)) downloader->CheckWriteFinish();
  StartDeferred();
  const double now = engine_.time().timeAsDouble();
  // The value -1 means no report yet, so the first pass reports at once. With an interval of 0.5
  // and a last report at 10.0, a pass at 10.3 stops here and one at 10.5 goes on. Finished writes
  // and deferred starts are handled above on every pass.
  if (last_check_progress_time_ != -1 && now - last_check_progress_time_ < check_progress_time_ - kiln::Time::kSlack)
    return;
  last_check_progress_time_ = now;
  for (const auto& downloader : std::vector(pool_)) downloader->ReportProgress();
}

void ResDownloadQueue::SetCheckProgressTime(float seconds) {
  // Zero and negative intervals are ignored and the previous one stays.
  if (seconds > 0) check_progress_time_ = seconds;
}

void ResDownloadQueue::ReleaseAll() {
  last_.reset();
  last_refused_ = false;
  // Cleared before the aborts for the same reason as in the destructor: a removal must not start
  // waiting downloads.
  deferred_.clear();
  for (const auto& downloader : std::vector(pool_)) downloader->Abort();
  pool_.clear();
  disk_full_ = false;
  last_check_progress_time_ = -1;
  // Blocks the caller until the workers are idle or the limit passes; a timeout is logged and the
  // reset still returns.
  if (!workers_.WaitIdle(kWorkerDrainLimit))
    VornLog::Warning(ResDownloader::kClassName, "download workers still busy after the reset.");
}

void ResDownloadQueue::Remove(const ResDownloader& downloader) {
  auto it = std::find_if(pool_.begin(), pool_.end(), [&](const auto& d) { return d.get() == &downloader; });
  // Erasing may destroy the downloader, so the argument is not used after this point.
  if (it != pool_.end()) pool_.erase(it);
  // The removed download may have been holding a target file, so the waiting ones are tried now.
  if (!deferred_.empty()) StartDeferred();
}

std::shared_ptr<ResDownloader> ResDownloadQueue::GetLoader(const std::string& url) const {
  // Only the url is compared; when several downloads share it, the earliest added is returned.
  auto it = std::find_if(pool_.begin(), pool_.end(), [&](const auto& d) { return d->Url() == url; });
  return it == pool_.end() ? nullptr : *it;
}

void ResDownloadQueue::AddErrorMsg(std::string_view tag, const std::string& msg, bool isWarning) {
  if (isWarning) VornLog::Warning(tag, "{0}", msg);
  else VornLog::Error(tag, "{0}", msg);
  // Collected messages are each preceded by a blank line and carry no tag; the text keeps growing
  // until it is replaced.
  if (settings_.downloadErrorMsgEnabled) settings_.downloadErrorMsg += "\n\n" + msg;
}

}  // namespace vorn
