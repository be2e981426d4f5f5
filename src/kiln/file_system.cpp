/*
 * Does file work through POSIX calls and reports failures as std::error_code, asking CheckFault
 * first wherever a scripted fault may stand in for the real call. Both WriteAtomic forms open the
 * parent folder and meet in WriteAtomicIn, which runs a FileWriter over a temp file, renames it
 * over the target and then clears stale siblings. A process-wide set of temp names, shared by all
 * FileSystem objects, tells that clean-up which files of this process are still being written.
 * CopyTree writes through WriteAtomic, so each file it copies is replaced whole.
 */
#include "kiln/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <set>
#include <tuple>
#include <utility>

#include "kiln/root_folder.h"
#include "kiln/unique_fd.h"

namespace kiln {
namespace {

// Reads errno, so it must run right after the failed call, before another call can overwrite it.
std::error_code LastError() { return {errno, std::generic_category()}; }

constexpr std::string_view kTempMark = ".tmp-";

// Temp files of this process that are being written now, by folder
// identity and name, so the clean-up of one writer never takes another's.
struct InFlight {
  std::mutex mutex;
  // Device and inode identify the folder itself, so two paths that lead to the same folder give
  // the same key.
  std::set<std::tuple<dev_t, ino_t, std::string>> names;
};

InFlight& InFlightTemps() {
  static InFlight in_flight;
  return in_flight;
}

// For leaf "a.txt" in process 12 the first name is "a.txt.tmp-12-0". TempOwner parses this format,
// so the two must change together.
std::string TempNameFor(const std::string& leaf) {
  static std::atomic<uint64_t> counter{0};  // unique names across threads
  std::string name = leaf;
  name.append(kTempMark).append(std::to_string(::getpid())).append("-").append(std::to_string(counter.fetch_add(1)));
  return name;
}

// The writer's pid of "<leaf>.tmp-<pid>-<n>", or none for any other name.
std::optional<pid_t> TempOwner(std::string_view name, std::string_view leaf) {
  if (!name.starts_with(leaf) || name.substr(leaf.size()).substr(0, kTempMark.size()) != kTempMark)
    return std::nullopt;
  // With leaf "a.txt", the name "a.txt.tmp-12-3" leaves "12-3": pid 12, then n 3.
  std::string_view rest = name.substr(leaf.size() + kTempMark.size());
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (ec != std::errc() || end == rest.data() + rest.size() || *end != '-') return std::nullopt;
  uint64_t n = 0;
  auto [last, ec2] = std::from_chars(end + 1, rest.data() + rest.size(), n);
  // The number must reach the end of the name. For leaf "a", the name "a.tmp-1-2.tmp-3-4" stops at
  // the second dot and is refused, since it is a temp file of another leaf.
  if (ec2 != std::errc() || last != rest.data() + rest.size()) return std::nullopt;
  return pid;
}

// Keeps a temp name registered for the lifetime of the object. WriteAtomicIn creates it before the
// file exists and holds it until the file is renamed or unlinked.
class InFlightTemp {
 public:
  InFlightTemp(const struct stat& folder, std::string name) : key_(folder.st_dev, folder.st_ino, std::move(name)) {
    std::lock_guard lock(InFlightTemps().mutex);
    InFlightTemps().names.insert(key_);
  }
  ~InFlightTemp() {
    std::lock_guard lock(InFlightTemps().mutex);
    InFlightTemps().names.erase(key_);
  }
  InFlightTemp(const InFlightTemp&) = delete;
  InFlightTemp& operator=(const InFlightTemp&) = delete;

 private:
  std::tuple<dev_t, ino_t, std::string> key_;
};

// Removes the temp siblings of `leaf` whose writer is gone: another process
// that no longer runs, or this one when no write of it uses the name.
void RemoveStaleTemps(int parent_fd, const struct stat& folder, const std::string& leaf) {
  // Opens the folder anew because closedir closes the descriptor it was given, while parent_fd
  // still belongs to the caller.
  const int listing_fd = ::openat(parent_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listing_fd), ::closedir);
  // A failed fdopendir does not take over the descriptor, so it has to be closed by hand.
  if (!listing) {
    ::close(listing_fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    const std::optional<pid_t> owner = TempOwner(name, leaf);
    if (!owner) continue;
    if (*owner == self) {
      // Names are registered before their files are created, so a listed file of this process that
      // is absent from the set has no write running.
      std::lock_guard lock(InFlightTemps().mutex);
      if (InFlightTemps().names.count({folder.st_dev, folder.st_ino, name})) continue;
    } else if (::kill(*owner, 0) == 0 || errno != ESRCH) {
      continue;  // its writer may still run
    }
    ::unlinkat(parent_fd, name.c_str(), 0);  // best effort: a leftover is only space
  }
}

}  // namespace

// The source's descriptor becomes -1, so just one of the two writers closes it.
FileWriter::FileWriter(FileWriter&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)), written_(other.written_),
      path_(std::move(other.path_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak when fd_ is overwritten. An
    // error from that close is dropped.
    Close();
    fs_ = other.fs_;
    fd_ = std::exchange(other.fd_, -1);
    written_ = other.written_;
    path_ = std::move(other.path_);
  }
  return *this;
}

// A close error is lost here; a caller that needs it calls Close itself.
FileWriter::~FileWriter() { Close(); }

std::error_code FileWriter::Write(std::span<const std::byte> data) {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  size_t allowed = data.size();
  std::error_code fault = fs_->CheckFault(FileOp::Write, path_, data.size(), &allowed);
  const std::byte* p = data.data();
  // A fault still lets its allowed bytes through. With 10 bytes of data and bytes_before_failure
  // 4, 4 bytes are written, written_ grows by 4 and the fault is returned. A real write error on
  // the way is returned instead.
  size_t left = fault ? allowed : data.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // write may take fewer bytes than asked, so the loop moves on by what was accepted.
    p += n;
    left -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  return fault;
}

std::error_code FileWriter::Sync() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  if (auto fault = fs_->CheckFault(FileOp::Sync, path_, 0, nullptr)) return fault;
  if (::fsync(fd_) != 0) return LastError();
  return {};
}

std::error_code FileWriter::Close() {
  if (fd_ < 0) return {};
  // fd_ is cleared before the call, so a failed close is not tried again on a number the system
  // may have handed to another file. A second Close returns success.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Open(const std::filesystem::path& path, Mode mode, FileWriter& out) {
  // Whatever `out` held is closed even if this open then fails, leaving it closed.
  out.Close();
  if (auto fault = CheckFault(FileOp::Open, path, 0, nullptr)) return fault;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return LastError();
  out.fs_ = this;
  out.fd_ = fd;
  out.path_ = path;
  out.written_ = 0;
  if (mode == Mode::Append) {
    // Appending starts the count at the present length, so size() gives the file's length and not
    // just the bytes added.
    struct stat st{};
    if (::fstat(fd, &st) == 0) out.written_ = static_cast<uint64_t>(st.st_size);
  }
  return {};
}

std::error_code FileSystem::WriteAtomic(const std::filesystem::path& path,
                                        std::span<const std::byte> data, FileAccess access) {
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  UniqueFd parent(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return LastError();
  return WriteAtomicIn(parent.get(), path, path.filename().string(), data, access);
}

std::error_code FileSystem::WriteAtomic(const RootFolder& root, std::string_view name,
                                        std::span<const std::byte> data) {
  UniqueFd parent;
  std::string leaf;
  if (auto error = root.OpenParent(name, parent, leaf)) return error;
  // The joined path serves fault matching and the writer's path(); the file calls use the parent
  // descriptor and leaf.
  return WriteAtomicIn(parent.get(), root.path() / std::string(name), leaf, data, FileAccess::Shared);
}

std::error_code FileSystem::WriteAtomicIn(int parent_fd, const std::filesystem::path& shown,
                                          const std::string& leaf, std::span<const std::byte> data,
                                          FileAccess access) {
  struct stat folder {};
  if (::fstat(parent_fd, &folder) != 0) return LastError();
  const std::string temp = TempNameFor(leaf);
  // The temp path begins with the target's path, so a fault rule that names the target also
  // matches the open, write and sync of its temp file.
  const std::filesystem::path shown_temp = shown.parent_path() / temp;
  const InFlightTemp in_flight(folder, temp);

  FileWriter writer;
  std::error_code error = CheckFault(FileOp::Open, shown_temp, 0, nullptr);
  if (!error) {
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    // O_EXCL refuses a name that already exists. The mode is set at creation, before any data is
    // written, and the rename carries it to the target, so the replaced file's own mode is not
    // kept.
    const int fd = ::openat(parent_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      error = LastError();
    } else {
      writer.fs_ = this;
      writer.fd_ = fd;
      writer.path_ = shown_temp;
    }
  }
  if (!error) error = writer.Write(data);
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on incomplete data.
  if (!error) error = writer.Sync();
  // Close runs on failure too, but its error counts only when nothing failed earlier.
  if (auto close_error = writer.Close(); !error) error = close_error;
  if (!error) error = CheckFault(FileOp::Rename, shown, 0, nullptr);
  if (!error && ::renameat(parent_fd, temp.c_str(), parent_fd, leaf.c_str()) != 0) error = LastError();
  if (error) {
    ::unlinkat(parent_fd, temp.c_str(), 0);  // best effort; the old file is intact
    return error;
  }
  RemoveStaleTemps(parent_fd, folder, leaf);
  // Syncing the file covered its contents; the rename is a change to the folder and needs its own
  // sync to survive a crash.
  if (::fsync(parent_fd) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  // Faults match the destination path, not the source.
  if (auto fault = CheckFault(FileOp::Rename, to, 0, nullptr)) return fault;
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Rename(const RootFolder& from_root, std::string_view from, const RootFolder& to_root,
                                   std::string_view to) {
  if (auto fault = CheckFault(FileOp::Rename, to_root.path() / std::string(to), 0, nullptr)) return fault;
  return from_root.Rename(from, to_root, to);
}

std::error_code FileSystem::Remove(const std::filesystem::path& path) {
  if (auto fault = CheckFault(FileOp::Remove, path, 0, nullptr)) return fault;
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Remove(const RootFolder& root, std::string_view name) {
  if (auto fault = CheckFault(FileOp::Remove, root.path() / std::string(name), 0, nullptr)) return fault;
  return root.Remove(name);
}

// Stops at the first error, and what was copied until then stays in place.
std::error_code FileSystem::CopyTree(const RootFolder& from_root, std::string_view from, const RootFolder& to_root,
                                     std::string_view to, std::vector<std::string>& not_copied) {
  std::vector<FolderEntry> entries;
  if (auto error = from_root.ListTree(from, entries)) return error;
  if (auto error = to_root.MakeFolders(to)) return error;
  // Drops `from` and its slash from each name. For from "a/b" and to "x", skip is 4, so
  // "a/b/c.txt" becomes "x/c.txt". An empty `from` has no slash to drop.
  const size_t skip = from.empty() ? 0 : from.size() + 1;
  for (const FolderEntry& entry : entries) {
    if (entry.error) return entry.error;
    std::string target(to);
    if (!target.empty()) target += '/';
    target.append(entry.name, skip);
    if (entry.kind == EntryKind::Folder) {
      if (auto error = to_root.MakeFolders(target)) return error;
    } else if (entry.kind == EntryKind::File) {
      std::error_code error;
      const std::optional<std::string> bytes = from_root.ReadAll(entry.name, error);
      if (!bytes) return error;
      if ((error = WriteAtomic(to_root, target, std::string_view(*bytes)))) return error;
    } else {
      not_copied.push_back(entry.name);
    }
  }
  return {};
}

std::optional<std::string> FileSystem::ReadAll(const std::filesystem::path& path,
                                               std::error_code& error) {
  // Non-blocking: a pipe put in a file's place must not hang the open.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file) {
    error = LastError();
    return std::nullopt;
  }
  return ReadAll(file, error);
}

std::optional<std::string> FileSystem::ReadAll(const UniqueFd& file, std::error_code& error) {
  error.clear();
  struct stat st {};
  // Checks the open descriptor rather than the path, so the type tested is that of the very file
  // that is read.
  if (::fstat(file.get(), &st) != 0) {
    error = LastError();
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
    return std::nullopt;
  }
  std::string data;
  // The size is a hint only: the file may grow or shrink while it is read.
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

void FileSystem::InjectFault(FileFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void FileSystem::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// The first matching rule with no skips left decides, and rules after it don't count the
// operation. With skip 1 and count 2, the first match passes, the second and third fail, and the
// rule is then erased. `allowed` is left untouched when no fault applies.
std::error_code FileSystem::CheckFault(FileOp op, const std::filesystem::path& path, size_t size,
                                       size_t* allowed) {
  std::lock_guard lock(mutex_);
  const std::string text = path.string();
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (!it->path_contains.empty() && text.find(it->path_contains) == std::string::npos) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    std::error_code error = std::make_error_code(it->error);
    if (allowed) *allowed = std::min(size, it->bytes_before_failure);
    // Erasing invalidates `it`, so the error and byte limit are taken beforehand and the loop ends
    // here.
    if (--it->count <= 0) faults_.erase(it);
    return error;
  }
  return {};
}

}  // namespace kiln
