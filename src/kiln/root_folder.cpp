#include "kiln/root_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "kiln/contained_path.h"

namespace kiln {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Kernels (or sandboxes) without openat2 take the component walk instead.
std::atomic<bool> openat2_missing{false};

int OpenAt2(int dirfd, const char* name, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  // O_TMPFILE shares its bits with O_DIRECTORY: test it whole.
  how.mode = ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, dirfd, name, &how, sizeof how);
    if (fd >= 0 || errno != EINTR) return static_cast<int>(fd);
  }
}

// One segment at a time, never following a link: stricter than openat2's
// rule, but it cannot be led outside either.
int OpenByWalk(int dirfd, std::string_view name, int flags, mode_t mode) {
  UniqueFd current(::openat(dirfd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current) return -1;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string part(name.substr(start, slash == std::string_view::npos ? name.npos : slash - start));
    if (slash == std::string_view::npos) {
      int fd;
      do {
        fd = ::openat(current.get(), part.c_str(), flags | O_NOFOLLOW, mode);
      } while (fd < 0 && errno == EINTR);
      return fd;
    }
    UniqueFd next(::openat(current.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return -1;
    current = std::move(next);
    start = slash + 1;
  }
}

int OpenBeneath(int dirfd, std::string_view name, int flags, mode_t mode) {
  const std::string text(name.empty() ? "." : name);
  if (!openat2_missing.load(std::memory_order_relaxed)) {
    const int fd = OpenAt2(dirfd, text.c_str(), flags, mode);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
    openat2_missing.store(true, std::memory_order_relaxed);
  }
  return OpenByWalk(dirfd, text, flags, mode);
}

// Only normal names reach the kernel: nothing relies on it alone.
bool IsNormal(std::string_view name) {
  if (name.empty()) return true;
  const Expected<std::string> normal = NormalName(name, NameRule::Native, RootUse::Allow);
  return normal && *normal == name;
}

}  // namespace

void RootFolder::UseOpenat2ForTesting(bool use) { openat2_missing.store(!use); }

std::error_code RootFolder::Open(const std::filesystem::path& folder, RootFolder& out) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  out.fd_.reset(fd);
  out.path_ = folder;
  return {};
}

std::error_code RootFolder::OpenAt(std::string_view name, int flags, UniqueFd& out, mode_t mode) const {
  if (!fd_) return std::make_error_code(std::errc::bad_file_descriptor);
  if (!IsNormal(name)) return std::make_error_code(std::errc::invalid_argument);
  // openat2 refuses O_PATH with other flags than these.
  flags |= (flags & O_PATH) ? O_CLOEXEC : O_CLOEXEC | O_NOCTTY;
  const int fd = OpenBeneath(fd_.get(), name, flags, mode);
  if (fd < 0) return LastError();
  out.reset(fd);
  return {};
}

std::error_code RootFolder::OpenParent(std::string_view name, UniqueFd& parent, std::string& leaf) const {
  if (name.empty()) return std::make_error_code(std::errc::invalid_argument);
  const size_t slash = name.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
  // Readable, not a bare path: its writers sync it after a rename.
  if (auto error = OpenAt(folder, O_RDONLY | O_DIRECTORY, parent)) return error;
  leaf = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  return {};
}

std::error_code RootFolder::MakeFolders(std::string_view name) const {
  if (!IsNormal(name)) return std::make_error_code(std::errc::invalid_argument);
  size_t end = 0;
  while (end < name.size()) {
    end = name.find('/', end + 1);
    if (end == std::string_view::npos) end = name.size();
    UniqueFd parent;
    std::string leaf;
    if (auto error = OpenParent(name.substr(0, end), parent, leaf)) return error;
    if (::mkdirat(parent.get(), leaf.c_str(), 0755) != 0 && errno != EEXIST) return LastError();
  }
  // What stands there now must be a folder reached beneath the root.
  UniqueFd check;
  return OpenAt(name, O_PATH | O_DIRECTORY, check);
}

std::optional<std::string> RootFolder::ReadAll(std::string_view name, std::error_code& error) const {
  UniqueFd file;
  if ((error = OpenAt(name, O_RDONLY, file))) return std::nullopt;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) {
    error = LastError();
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
    return std::nullopt;
  }
  std::string data;
  // The size is a hint only: the file may grow or shrink while it is read.
  data.reserve(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0);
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

}  // namespace kiln
