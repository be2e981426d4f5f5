#pragma once
// What scripts tune about downloads: whether files are written on a worker
// thread, whether error messages are collected (and the collected text),
// whether download statistics are kept, and the worker-pool sizes those
// writes run on. The downloader reads them; they live for the current
// engine (Current()). Main thread only; the downloader copies what a
// worker needs before handing it work.

#include <string>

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
  // The pool's bounds; the minimum starts at the machine's core count.
  ThreadCounts poolMin = DefaultMin();
  ThreadCounts poolMax{kMaxPoolThreads, 1000};

  static DownloadSettings& Current();
  static ThreadCounts DefaultMin();
};

}  // namespace vorn
