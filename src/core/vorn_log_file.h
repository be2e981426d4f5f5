#pragma once
// The daily log file behind VornLog: "game_{day}.log" in the log folder,
// appended to, one entry "[HH:mm:ss.ffff] -- {text}" per message. Any
// thread; the writer's lock covers opening, writing and the size cap.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "kiln/file_system.h"

namespace vorn {

class VornLogFile {
 public:
  VornLogFile(kiln::FileSystem& files, std::filesystem::path folder);
  VornLogFile(const VornLogFile&) = delete;
  VornLogFile& operator=(const VornLogFile&) = delete;

  // Opens the day's file when none is open (clearing old days first).
  std::error_code Write(std::string_view text, std::chrono::system_clock::time_point now);
  // Empty when no file is open.
  std::string full_path() const;

  static std::string FileName(int64_t day);
  // Keeps only today's and yesterday's "game_{day}.log" (each at most the
  // cap); every other file directly in `folder` is deleted.
  static void ClearOldLogs(kiln::FileSystem& files, const std::filesystem::path& folder,
                           int64_t today);

 private:
  std::error_code OpenLocked(std::chrono::system_clock::time_point now);
  void DropIfOverCapLocked(bool write_failed);

  kiln::FileSystem& files_;
  const std::filesystem::path folder_;
  mutable std::mutex mutex_;  // guards everything below
  kiln::FileWriter writer_;
  std::filesystem::path full_path_;
};

}  // namespace vorn
