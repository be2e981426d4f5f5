/*
 * Lets scripts tune downloading: the connection limit, the error text, and the bounds of the
 * worker pool. Most values are stored in the current DownloadSettings, while the connection limit
 * goes straight to the engine's web request service. Pool bounds are checked against a fixed range
 * and against each other before they are stored, then the running queue is told to take them.
 */
#include <algorithm>
#include <string>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/web/web_request_service.h"
#include "res/download_settings.h"
#include "res/res_download_queue.h"
#include "res/res_cache.h"

namespace vorn {
namespace {

constexpr int kMinConnections = 1;
constexpr int kMaxConnections = 255;

bool InRange(int count) { return count >= 1 && count <= DownloadSettings::kMaxPoolThreads; }

void ApplyToWorkers() {
  // Without a queue of this kind the stored bounds are enough, because ResDownloadQueue reads them
  // when it is constructed.
  if (ResDownloadQueue* queue = ResDownloadQueue::Current()) queue->ApplyPoolBounds();
}

}  // namespace

void ResCache::SetHttpMaxConnection(int value) {
  // Values out of range are corrected and not refused: 0 becomes 1 and 300 becomes 255, each with
  // a warning.
  const int clamped = std::clamp(value, kMinConnections, kMaxConnections);
  if (clamped != value)
    VornLog::Warning("ResCache", "SetHttpMaxConnection: {0} is outside {1} to {2}; {3} is used", value,
                     kMinConnections, kMaxConnections, clamped);
  kiln::WebRequestService::Of(kiln::CurrentEngine()).SetMaxConnectionsPerHost(clamped);
}

void ResCache::SetUseThreadDownload(bool enabled) { DownloadSettings::Current().useThreadDownload = enabled; }
void ResCache::SetDownloadErrorMsgEnabled(bool enabled) {
  DownloadSettings::Current().downloadErrorMsgEnabled = enabled;
}
void ResCache::SetDownloadCounterEnabled(bool enabled) { DownloadSettings::Current().enableDownloadCounter = enabled; }
// The reference is to the live text, which changes when the queue collects another message or the
// text is replaced; copy it to keep a snapshot.
const std::string& ResCache::GetDownloadErrorMessages() { return DownloadSettings::Current().downloadErrorMsg; }
void ResCache::SetDownloadErrorMessages(const std::string& str) { DownloadSettings::Current().downloadErrorMsg = str; }

void ResCache::GetThreadPoolMinNum(int& workerThreads, int& completionPortThreads) {
  const ThreadCounts& counts = DownloadSettings::Current().poolMin;
  workerThreads = counts.workerThreads;
  completionPortThreads = counts.completionPortThreads;
}

void ResCache::GetThreadPoolMaxNum(int& workerThreads, int& completionPortThreads) {
  const ThreadCounts& counts = DownloadSettings::Current().poolMax;
  workerThreads = counts.workerThreads;
  completionPortThreads = counts.completionPortThreads;
}

// A minimum above the current maximum is refused with both bounds unchanged. To move from 2-4 to
// 6-8 threads, raise the maximum first, since a minimum of 6 would fail against 4.
bool ResCache::SetThreadPoolMinNum(int workerThreads, int completionPortThreads) {
  DownloadSettings& settings = DownloadSettings::Current();
  if (!InRange(workerThreads) || !InRange(completionPortThreads) ||
      workerThreads > settings.poolMax.workerThreads ||
      completionPortThreads > settings.poolMax.completionPortThreads)
    return false;
  settings.poolMin = {workerThreads, completionPortThreads};
  ApplyToWorkers();
  return true;
}

// The mirror of the minimum's check: to move from 6-8 down to 2-4, lower the minimum first, since
// a maximum of 4 would fail against 6. Equal bounds are accepted.
bool ResCache::SetThreadPoolMaxNum(int workerThreads, int completionPortThreads) {
  DownloadSettings& settings = DownloadSettings::Current();
  if (!InRange(workerThreads) || !InRange(completionPortThreads) ||
      workerThreads < settings.poolMin.workerThreads ||
      completionPortThreads < settings.poolMin.completionPortThreads)
    return false;
  settings.poolMax = {workerThreads, completionPortThreads};
  ApplyToWorkers();
  return true;
}

}  // namespace vorn
