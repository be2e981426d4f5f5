#pragma once
// File access that every writer of the system goes through, so that tests
// can inject failures (a full disk, a failed rename) without a real one.
// Thread-safe: download workers and log writers use it off the main thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kiln {

enum class FileOp { Open, Write, Sync, Rename, Remove };

// Who may read a file that WriteAtomic creates. OwnerOnly holds from the
// temp file's creation on, so the contents are never readable by others.
enum class FileAccess { Shared, OwnerOnly };

// A scripted failure: the first `skip` matching operations pass, the next
// `count` fail with `error`. A Write fault lets `bytes_before_failure` bytes
// through first (a disk that fills mid-write).
struct FileFault {
  FileOp op = FileOp::Write;
  std::string path_contains;  // empty matches every path
  int skip = 0;
  int count = 1;
  size_t bytes_before_failure = 0;
  std::errc error = std::errc::no_space_on_device;
};

class FileSystem;
class RootFolder;
class UniqueFd;

// An open file for writing. Closing without Commit leaves what was written.
class FileWriter {
 public:
  FileWriter() = default;
  FileWriter(FileWriter&&) noexcept;
  FileWriter& operator=(FileWriter&&) noexcept;
  ~FileWriter();

  bool is_open() const { return fd_ >= 0; }
  std::error_code Write(std::span<const std::byte> data);
  std::error_code Write(std::string_view text) {
    return Write(std::as_bytes(std::span(text.data(), text.size())));
  }
  std::error_code Sync();
  std::error_code Close();
  uint64_t size() const { return written_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  friend class FileSystem;
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  uint64_t written_ = 0;
  std::filesystem::path path_;
};

class FileSystem {
 public:
  enum class Mode { Truncate, Append };

  std::error_code Open(const std::filesystem::path& path, Mode mode, FileWriter& out);

  // Writes a temp file in the same folder, syncs it, renames it over `path`
  // and syncs the folder. On any failure the old file is left whole. After a
  // good replace, temp files that killed writers left beside it are removed.
  std::error_code WriteAtomic(const std::filesystem::path& path, std::span<const std::byte> data,
                              FileAccess access = FileAccess::Shared);
  std::error_code WriteAtomic(const std::filesystem::path& path, std::string_view text,
                              FileAccess access = FileAccess::Shared) {
    return WriteAtomic(path, std::as_bytes(std::span(text.data(), text.size())), access);
  }
  // The same for a checked name beneath `root` (root_folder.h): no link
  // swapped into the name's folders can lead the write outside the root.
  std::error_code WriteAtomic(const RootFolder& root, std::string_view name, std::span<const std::byte> data);
  std::error_code WriteAtomic(const RootFolder& root, std::string_view name, std::string_view text) {
    return WriteAtomic(root, name, std::as_bytes(std::span(text.data(), text.size())));
  }
  // Atomic replace of `to` by `from` (same file system).
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  std::error_code Rename(const RootFolder& from_root, std::string_view from, const RootFolder& to_root,
                         std::string_view to);
  std::error_code Remove(const std::filesystem::path& path);
  // A file or link beneath `root` (root_folder.h).
  std::error_code Remove(const RootFolder& root, std::string_view name);
  // Copies the folder `from` beneath `from_root` to `to` beneath `to_root`:
  // its folders and files at every depth, replacing files already there.
  // Links are never followed: their names (and those of pipes and devices)
  // go to `not_copied` and nothing is written for them. The source is listed
  // whole first, so a copy into its own source ends.
  std::error_code CopyTree(const RootFolder& from_root, std::string_view from, const RootFolder& to_root,
                           std::string_view to, std::vector<std::string>& not_copied);

  // The whole regular file, by path or open. Anything else (a folder, a
  // pipe, a device that never ends) is refused.
  static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                            std::error_code& error);
  static std::optional<std::string> ReadAll(const UniqueFd& file, std::error_code& error);

  void InjectFault(FileFault fault);
  void ClearFaults();

 private:
  friend class FileWriter;
  // The error to report for this operation, if a fault says so; for writes,
  // `allowed` is set to how many bytes may still go through.
  std::error_code CheckFault(FileOp op, const std::filesystem::path& path, size_t size,
                             size_t* allowed);
  // Writes `data` to a temp file in the folder `parent_fd` and renames it
  // over `leaf`; `shown` is the target's path for faults and messages.
  std::error_code WriteAtomicIn(int parent_fd, const std::filesystem::path& shown, const std::string& leaf,
                                std::span<const std::byte> data, FileAccess access);

  std::mutex mutex_;  // guards faults_
  std::vector<FileFault> faults_;
};

}  // namespace kiln
