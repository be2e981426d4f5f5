#pragma once
// What scripts tune about downloads: whether files are written on a worker
// thread, whether error messages are collected (and the collected text),
// whether download statistics are kept, and the worker-pool sizes those
// writes run on. The downloader reads them; they live for the current
// engine (Current()). Main thread only; the downloader copies what a
// worker needs before handing it work.
//
// The worker counts are the download workers' bounds (the queue applies
// them; the pool itself never runs more than DownloadWorkers::kMostThreads).
// The completion-port counts are kept for scripts that read them back:
// transfers run on the web service's one transfer thread, whatever they say.

#include <string>

#include "res/download_workers.h"

namespace vorn {

struct ThreadCounts {
  int workerThreads = 0;
  int completionPortThreads = 0;
};

struct DownloadSettings {
  static constexpr int kMaxPoolThreads = 32767;

  bool useThreadDownload = false;
  bool downloadErrorMsgEnabled = false;
  bool enableDownloadCounter = false;
  std::string downloadErrorMsg;
  ThreadCounts poolMin{DownloadWorkers::kDefaultMinThreads, 1};
  ThreadCounts poolMax{DownloadWorkers::kDefaultMaxThreads, 1000};

  static DownloadSettings& Current();
};

}  // namespace vorn
