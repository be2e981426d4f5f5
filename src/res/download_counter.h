#pragma once
// Download statistics for the scripts: each record goes to the method
// "uploadHttp2DownloadInfo" of the Lua table "vorn.mgrs.downloadBD" as a
// new table. Without a Lua host or that table nothing is sent; an error of
// the script is logged by the host and never reaches the download.
// Main thread only.

#include <chrono>
#include <cstdint>
#include <string>

namespace vorn {

struct DownloadCounterInfo {
  int32_t time = 0;  // milliseconds the download took (finish records)
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  std::string fileName;  // the download url
  std::string startTimeStamp;
  std::string realStartTimeStamp;
  std::string endTimeStamp;
  std::string md5;
  std::string url;  // the server's host name
  int64_t fileSize = 0;
  std::string errorMsg;
  bool isSuccess = false;
  std::string action;  // "StartDownload", "FinishDownload"
};

class DownloadCounter {
 public:
  static constexpr const char* kTablePath = "vorn.mgrs.downloadBD";
  static constexpr const char* kFunction = "uploadHttp2DownloadInfo";

  // `name` is not used.
  static void AddStartCounterInfo(const std::string& name, const DownloadCounterInfo& info);
  static void AddCounterInfo(const std::string& name, const DownloadCounterInfo& info);

  // Milliseconds from 1970-01-01 UTC to `when`, as decimal text.
  static std::string TimeStamp(std::chrono::system_clock::time_point when);
  // What a record says for a moment that never came: the calendar's first day.
  static std::string ZeroDateTimeStamp();
};

}  // namespace vorn
