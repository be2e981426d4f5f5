/*
 * Appends time-stamped entries to one open log file at a time and prunes the folder around it.
 * Write holds the mutex for its whole run; with no file open it goes through OpenLocked, which
 * prunes the folder first and then opens the file for that moment's day number. After each write
 * DropIfOverCapLocked may close and delete the file, and the next Write then opens a new one. Both
 * Locked methods need the caller to hold the mutex.
 */
#include "core/vorn_log_file.h"

#include <charconv>
#include <vector>

#include "core/vorn_log.h"

namespace vorn {
namespace {

constexpr int64_t kKeepSeconds = 172799;  // today's and yesterday's files

// The day number of a "game_{day}.log" name, or 0 for any other name.
int64_t DayOfFileName(const std::string& name) {
  std::vector<std::string_view> parts;
  std::string_view rest(name);
  size_t start = 0;
  // Runs one step past the last character so that the final piece is pushed too: "game_19000.log"
  // gives "game", "19000" and "log".
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '.' || rest[i] == '_') {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() != 3) return 0;
  int64_t day = 0;
  auto middle = parts[1];
  auto [end, ec] = std::from_chars(middle.data(), middle.data() + middle.size(), day);
  // The end check refuses a number with text after it, such as "12x"; an empty or overflowing
  // middle part sets ec.
  if (ec != std::errc() || end != middle.data() + middle.size()) return 0;
  return day;
}

}  // namespace

VornLogFile::VornLogFile(kiln::FileSystem& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

std::string VornLogFile::FileName(int64_t day) { return "game_" + std::to_string(day) + ".log"; }

std::string VornLogFile::full_path() const {
  std::lock_guard lock(mutex_);
  return writer_.is_open() ? full_path_.string() : std::string();
}

void VornLogFile::ClearOldLogs(kiln::FileSystem& files, const std::filesystem::path& folder,
                               int64_t today) {
  std::error_code ec;
  // Deleting waits until the walk is over, because the standard leaves open whether a running
  // iterator notices removed entries.
  std::vector<std::filesystem::path> doomed;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    int64_t day = DayOfFileName(it->path().filename().string());
    std::error_code size_ec;
    auto size = it->file_size(size_ec);
    // A size that cannot be read does not count as too big; the day number alone then decides.
    bool too_big = !size_ec && size > static_cast<uint64_t>(VornLog::MAX_FILE_LENGTH);
    if (today - day > kKeepSeconds || too_big) doomed.push_back(it->path());
  }
  for (const auto& path : doomed) {
    if (auto remove_ec = files.Remove(path)) {
      VornLog::LogConsole_MultiThread("VornLog", "Delete old log failed: {0}, {1}", path.string(),
                                      remove_ec.message());
    }
  }
}

std::error_code VornLogFile::OpenLocked(std::chrono::system_clock::time_point now) {
  int64_t day = VornLog::DayNumber(now);
  std::filesystem::path path = folder_ / FileName(day);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return ec;
  // Must come before the open, so that a file of the same day already over the cap is up for
  // removal rather than appended to.
  ClearOldLogs(files_, folder_, day);
  // Opened into a local first: if the open fails, writer_ stays closed and the next Write tries
  // again.
  kiln::FileWriter writer;
  if (auto open_ec = files_.Open(path, kiln::FileSystem::Mode::Append, writer)) return open_ec;
  writer_ = std::move(writer);
  full_path_ = std::move(path);
  return {};
}

void VornLogFile::DropIfOverCapLocked(bool write_failed) {
  // An append writer counts from the file's size at the open.
  uint64_t size = writer_.size();
  if (write_failed) {
    std::error_code ec;
    // After a failed write the size on disk decides; the writer's own count serves only when that
    // cannot be read.
    auto on_disk = std::filesystem::file_size(full_path_, ec);
    if (!ec) size = on_disk;
  }
  if (size <= static_cast<uint64_t>(VornLog::MAX_FILE_LENGTH)) return;
  writer_.Close();
  writer_ = kiln::FileWriter();
  if (auto ec = files_.Remove(full_path_)) {
    VornLog::LogConsole_MultiThread("VornLog", "Delete full log failed: {0}, {1}",
                                    full_path_.string(), ec.message());
  }
  // Cleared last, since the removal and its message still need the path.
  full_path_.clear();
}

std::error_code VornLogFile::Write(std::string_view text,
                                   std::chrono::system_clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (!writer_.is_open()) {
    if (auto ec = OpenLocked(now)) return ec;
  }
  // Appended piece by piece: GCC 12 misreports `"[" + std::string` (-Wrestrict).
  const std::string time = VornLog::FormatTime(now);
  std::string entry;
  // The 6 covers "[" and "] -- ".
  entry.reserve(time.size() + text.size() + 6);
  entry.append("[").append(time).append("] -- ").append(text);
  std::error_code ec = writer_.Write(entry);
  // The entry is already written here, so a file may pass the cap by one entry before it is
  // dropped. A write error is still returned after a drop.
  DropIfOverCapLocked(static_cast<bool>(ec));
  return ec;
}

}  // namespace vorn
