/*
 * Does file work by name beneath one open folder, so that names and links cannot lead outside it.
 * Opens go through OpenAt, which checks the name and hands it to OpenBeneath; that uses openat2,
 * or a walk segment by segment where the kernel lacks it. Operations that change an entry open its
 * parent folder first and then act on the last segment by descriptor. Listings and tree removal
 * work from an open folder too and refuse links below it. Describe only words an error for people.
 */
#include "kiln/root_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "kiln/contained_path.h"
#include "kiln/file_system.h"

namespace kiln {

namespace {

// Call it right after the failing call, before anything else can change errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Kernels (or sandboxes) without openat2 take the component walk instead.
std::atomic<bool> openat2_missing{false};

// Whether a link that stays beneath the folder may be followed on the way.
enum class Links { StayInside, Refused };

int OpenAt2(int dirfd, const char* name, int flags, mode_t mode, Links links) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  // O_TMPFILE shares its bits with O_DIRECTORY: test it whole.
  how.mode = ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (links == Links::Refused ? RESOLVE_NO_SYMLINKS : 0);
  for (;;) {
    const long fd = ::syscall(SYS_openat2, dirfd, name, &how, sizeof how);
    // A signal can interrupt the open before it is done; it is simply tried again.
    if (fd >= 0 || errno != EINTR) return static_cast<int>(fd);
  }
}

// One segment at a time, never following a link: stricter than openat2's
// rule, but it cannot be led outside either.
int OpenByWalk(int dirfd, std::string_view name, int flags, mode_t mode) {
  // A descriptor of its own for the start folder, so that `current` can be replaced and closed
  // without closing the caller's `dirfd`.
  UniqueFd current(::openat(dirfd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current) return -1;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string part(name.substr(start, slash == std::string_view::npos ? name.npos : slash - start));
    if (slash == std::string_view::npos) {
      int fd;
      do {
        // O_NOFOLLOW makes a link in last place fail the open, unless the caller asked for O_PATH,
        // which then yields the link itself.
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

// Opens `name` below `dirfd`, or the folder itself when the name is empty. Returns the descriptor,
// or -1 with errno set.
int OpenBeneath(int dirfd, std::string_view name, int flags, mode_t mode, Links links) {
  const std::string text(name.empty() ? "." : name);
  if (!openat2_missing.load(std::memory_order_relaxed)) {
    const int fd = OpenAt2(dirfd, text.c_str(), flags, mode, links);
    // ENOSYS comes from a kernel without the call and EPERM from a sandbox that blocks it. Other
    // errors are real answers about the name and must not start the walk.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
    // Remembered for the whole process, so later opens go straight to the walk. Relaxed order is
    // enough, as the flag guards no other data.
    openat2_missing.store(true, std::memory_order_relaxed);
  }
  return OpenByWalk(dirfd, text, flags, mode);
}

// Only normal names reach the kernel: nothing relies on it alone.
bool IsNormal(std::string_view name) {
  // The empty name stands for the root folder itself.
  if (name.empty()) return true;
  const Expected<std::string> normal = NormalName(name, NameRule::Native, RootUse::Allow);
  return normal && *normal == name;
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

std::string Joined(std::string_view folder, std::string_view leaf) {
  std::string out(folder);
  if (!out.empty()) out += '/';
  out.append(leaf);
  return out;
}

// The entries of the open folder `folder`, named beneath `prefix`.
std::error_code ListOpen(int folder, const std::string& prefix, std::vector<FolderEntry>& out) {
  // Opening "." gives the listing its own read position and a descriptor that closedir may close,
  // while `folder` stays open for its owner.
  const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return LastError();
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listing_fd), ::closedir);
  if (!listing) {
    // Taken before close, which may overwrite errno. The descriptor is closed by hand because
    // fdopendir takes it over only on success.
    const std::error_code error = LastError();
    ::close(listing_fd);
    return error;
  }
  const size_t first = out.size();
  for (;;) {
    // readdir returns null both at the end and on failure; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (!entry) {
      if (errno == 0) break;
      const std::error_code error = LastError();
      // Takes back this folder's partial results but keeps what the caller had in `out` before.
      out.resize(first);
      return error;
    }
    const std::string_view leaf = entry->d_name;
    if (leaf == "." || leaf == "..") continue;
    struct stat st {};
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    out.push_back({Joined(prefix, leaf), KindOf(st.st_mode), {}});
  }
  // Only the new entries are sorted, since readdir gives no set order and earlier ones must keep
  // their places.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return {};
}

// Every entry below the open folder `top`, named beneath `prefix`. Nothing
// below `top` is resolved through a link, so a folder swapped for a link
// cannot lead the walk outside or round in circles.
std::error_code ListTreeOpen(int top, const std::string& prefix, std::vector<FolderEntry>& out) {
  const size_t start = out.size();
  if (auto error = ListOpen(top, prefix, out)) return error;
  // Entry names carry the prefix, but opens are relative to `top`: with the prefix "maps", 5
  // characters are cut and "maps/a" is opened as "a".
  const size_t skip = prefix.empty() ? 0 : prefix.size() + 1;
  for (size_t i = start; i < out.size(); ++i) {  // grows as folders are listed
    if (out[i].kind != EntryKind::Folder) continue;
    // A copy, because ListOpen appends to `out` and may move its entries while the name is in use.
    const std::string name = out[i].name;
    const int fd = OpenBeneath(top, std::string_view(name).substr(skip), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0,
                               Links::Refused);
    if (fd < 0) {
      // An unreadable subfolder is noted on its own entry and the walk goes on, so callers must
      // check each entry's error as well as the result.
      out[i].error = LastError();
      continue;
    }
    const UniqueFd folder(fd);
    if (auto error = ListOpen(folder.get(), name, out)) out[i].error = error;
  }
  return {};
}

}  // namespace

// Includes "not a directory": when a is a plain file, a/b cannot exist either.
bool IsMissing(std::error_code error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// openat2 reports a path that leaves the folder as the first error, and a refused or looping link
// as the second.
bool IsLinkInTheWay(std::error_code error) {
  return error == std::errc::cross_device_link || error == std::errc::too_many_symbolic_link_levels;
}

// Applies to the whole process. Passing true where openat2 is absent lasts only until the next
// open finds that out again.
void RootFolder::UseOpenat2ForTesting(bool use) { openat2_missing.store(!use); }

std::error_code RootFolder::Open(const std::filesystem::path& folder, RootFolder& out) {
  // Links in the root's own path are followed here. From then on the descriptor stands for the
  // folder, even if it is renamed.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  out.fd_.reset(fd);
  out.path_ = folder;
  return {};
}

std::error_code RootFolder::Make(const std::filesystem::path& folder, RootFolder& out) {
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return error;
  return Open(folder, out);
}

// `out` is replaced only on success. Links along the way are followed if they stay inside, except
// in the walk, which refuses them.
std::error_code RootFolder::OpenAt(std::string_view name, int flags, UniqueFd& out, mode_t mode) const {
  if (!fd_) return std::make_error_code(std::errc::bad_file_descriptor);
  if (!IsNormal(name)) return std::make_error_code(std::errc::invalid_argument);
  // openat2 refuses O_PATH with other flags than these.
  flags |= (flags & O_PATH) ? O_CLOEXEC : O_CLOEXEC | O_NOCTTY;
  const int fd = OpenBeneath(fd_.get(), name, flags, mode, Links::StayInside);
  if (fd < 0) return LastError();
  out.reset(fd);
  return {};
}

// Splits "maps/a/b.txt" into the open folder maps/a and the leaf "b.txt"; a name without a slash
// has the root as its parent. The leaf is not opened, so it need not exist yet. The root has no
// parent here, hence the error for an empty name.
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
  // Each round makes one level more: for "a/b", first "a" and then "a/b".
  while (end < name.size()) {
    end = name.find('/', end + 1);
    if (end == std::string_view::npos) end = name.size();
    UniqueFd parent;
    std::string leaf;
    if (auto error = OpenParent(name.substr(0, end), parent, leaf)) return error;
    // An existing entry is accepted here, also when another process made it just now; the open at
    // the end finds out whether it is a folder.
    if (::mkdirat(parent.get(), leaf.c_str(), 0755) != 0 && errno != EEXIST) return LastError();
  }
  // What stands there now must be a folder reached beneath the root.
  UniqueFd check;
  return OpenAt(name, O_PATH | O_DIRECTORY, check);
}

std::optional<std::string> RootFolder::ReadAll(std::string_view name, std::error_code& error) const {
  UniqueFd file;
  // Non-blocking: a pipe put in a file's place must not hang the open.
  if ((error = OpenAt(name, O_RDONLY | O_NONBLOCK, file))) return std::nullopt;
  return FileSystem::ReadAll(file, error);
}

std::error_code RootFolder::Status(std::string_view name, EntryKind& kind) const {
  UniqueFd entry;
  // O_PATH with O_NOFOLLOW opens a link itself, so it is reported as a link, and a pipe or device
  // is not really opened.
  if (auto error = OpenAt(name, O_PATH | O_NOFOLLOW, entry)) return error;
  struct stat st {};
  if (::fstat(entry.get(), &st) != 0) return LastError();
  kind = KindOf(st.st_mode);
  return {};
}

std::error_code RootFolder::List(std::string_view name, std::vector<FolderEntry>& out) const {
  UniqueFd folder;
  if (auto error = OpenAt(name, O_RDONLY | O_DIRECTORY, folder)) return error;
  return ListOpen(folder.get(), std::string(name), out);
}

// Unlike the entries below it, the folder at `name` may itself be reached through links that stay
// inside.
std::error_code RootFolder::ListTree(std::string_view name, std::vector<FolderEntry>& out) const {
  UniqueFd top;
  if (auto error = OpenAt(name, O_RDONLY | O_DIRECTORY, top)) return error;
  return ListTreeOpen(top.get(), std::string(name), out);
}

std::error_code RootFolder::Remove(std::string_view name) const {
  UniqueFd parent;
  std::string leaf;
  if (auto error = OpenParent(name, parent, leaf)) return error;
  // Without AT_REMOVEDIR this removes files and links, the link and not its target, and fails on a
  // folder.
  if (::unlinkat(parent.get(), leaf.c_str(), 0) != 0) return LastError();
  return {};
}

std::error_code RootFolder::RemoveTree(std::string_view name) const {
  if (name.empty()) return std::make_error_code(std::errc::invalid_argument);  // the root stays
  UniqueFd top;
  // O_NOFOLLOW keeps a link at `name` from being entered, which would empty the folder it points
  // to.
  if (auto error = OpenAt(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, top)) {
    EntryKind kind = EntryKind::Other;
    // Status returns an empty error on success, so this branch is for an entry that exists but is
    // no folder; it is removed by itself.
    if (!Status(name, kind) && kind != EntryKind::Folder) return Remove(name);
    return error;
  }
  std::vector<FolderEntry> entries;
  // The empty prefix makes the names relative to `top`, as the opens below need. A tree with a, b
  // and a/x is listed in that order and removed as a/x, b, a.
  if (auto error = ListTreeOpen(top.get(), "", entries)) return error;
  // Every entry comes after the folder that holds it: backwards, a folder
  // is empty by the time it is removed.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    // A folder that could not be listed stops the removal; entries after it in the list are
    // already gone by then.
    if (entry->error) return entry->error;
    const size_t slash = entry->name.rfind('/');
    UniqueFd parent;
    if (slash != std::string::npos) {
      parent.reset(OpenBeneath(top.get(), std::string_view(entry->name).substr(0, slash),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, Links::Refused));
      if (!parent) return LastError();
    }
    const std::string leaf = slash == std::string::npos ? entry->name : entry->name.substr(slash + 1);
    const int how = entry->kind == EntryKind::Folder ? AT_REMOVEDIR : 0;
    // An entry that someone else removed in the meantime is as good as removed.
    if (::unlinkat(parent ? parent.get() : top.get(), leaf.c_str(), how) != 0 && errno != ENOENT)
      return LastError();
  }
  // The emptied top folder goes last, through its parent. If something was added since the
  // listing, this fails because the folder is not empty.
  UniqueFd parent;
  std::string leaf;
  if (auto error = OpenParent(name, parent, leaf)) return error;
  if (::unlinkat(parent.get(), leaf.c_str(), AT_REMOVEDIR) != 0) return LastError();
  return {};
}

// Both parents are open before the move, so nothing is renamed if either is missing. As renameat
// does, it replaces an existing file at `to`, and a link in last place is moved itself.
std::error_code RootFolder::Rename(std::string_view from, const RootFolder& target, std::string_view to) const {
  UniqueFd from_parent, to_parent;
  std::string from_leaf, to_leaf;
  if (auto error = OpenParent(from, from_parent, from_leaf)) return error;
  if (auto error = target.OpenParent(to, to_parent, to_leaf)) return error;
  if (::renameat(from_parent.get(), from_leaf.c_str(), to_parent.get(), to_leaf.c_str()) != 0) return LastError();
  return {};
}

std::string RootFolder::Describe(std::string_view name, std::error_code error) const {
  // Segment by segment, for words only: what is found here opens nothing.
  UniqueFd current(fd_ ? ::openat(fd_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
  size_t start = 0;
  while (current && IsNormal(name) && start < name.size()) {
    size_t slash = name.find('/', start);
    const bool last = slash == std::string_view::npos;
    if (last) slash = name.size();
    const std::string part(name.substr(start, slash - start));
    const std::string_view so_far = name.substr(0, slash);
    struct stat st {};
    if (::fstatat(current.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      // The call before looked at the link itself and this one follows it, so a failure here means
      // the target cannot be reached.
      if (::fstatat(current.get(), part.c_str(), &target, 0) != 0) {
        if (errno == ELOOP) return QuotedName(so_far) + " is a link that leads round in a loop";
        return QuotedName(so_far) + (last ? " is a link to something that does not exist"
                                          : " is a link to a folder that does not exist");
      }
      if (!ContainedPath(path_, so_far))
        return fmt::format("{} is a link that leads outside {}", QuotedName(so_far), QuotedName(path_.string()));
      // With openat2 a link that stays inside is no obstacle, so the search goes on to the next
      // segment unless the error itself blames links.
      if (openat2_missing.load() || error == std::errc::too_many_symbolic_link_levels)
        return QuotedName(so_far) + " is a link, and links are not followed here";
    } else if (!last && !S_ISDIR(st.st_mode)) {
      return QuotedName(so_far) + " is not a folder";
    } else if (last && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      return QuotedName(so_far) + " is not a file or a folder";
    }
    if (last) break;
    current.reset(::openat(current.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    start = slash + 1;
  }
  // openat2's word for a way out, when the link is gone again by now.
  if (error == std::errc::cross_device_link) return "a link on the way leads outside " + QuotedName(path_.string());
  return error.message();
}

}  // namespace kiln
