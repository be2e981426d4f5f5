#pragma once
// A folder that names are opened beneath. Whatever the name's folders are
// swapped for while it is in use, an open never leaves the folder: not
// through "..", an absolute link, or a link to anywhere outside it. Names
// are checked first with NormalName (contained_path.h); an unchecked name
// is refused here too.
//
// Where the kernel offers openat2 a link that stays inside the folder is
// followed on the way to a name; elsewhere every link on the way is
// refused. Listings, tree removal and Status never follow a link below the
// name they are given.
// Thread-safe: the folder's descriptor is only read.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kiln/unique_fd.h"

namespace kiln {

enum class EntryKind { File, Folder, Link, Other };

struct FolderEntry {
  std::string name;  // beneath the root folder: "a/b.txt"
  EntryKind kind = EntryKind::Other;  // of the entry itself: a link is a Link
  std::error_code error;  // a Folder of ListTree whose entries could not be listed
};

// Whether an error of opening a name beneath a root means that nothing
// stands there: the name, or one of its folders, is missing.
bool IsMissing(std::error_code error);
// Whether it means that a link on the way leads out of the root (or, where
// links are not followed, that one stands in the way).
bool IsLinkInTheWay(std::error_code error);

class RootFolder {
 public:
  // The folder itself is trusted: links in its own path are followed.
  static std::error_code Open(const std::filesystem::path& folder, RootFolder& out);
  // The same, creating the folder and its parents first when missing.
  static std::error_code Make(const std::filesystem::path& folder, RootFolder& out);

  bool is_open() const { return static_cast<bool>(fd_); }
  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_.get(); }

  // `flags` are open(2) flags (O_CLOEXEC and O_NOCTTY are added); `mode`
  // applies with O_CREAT. "" opens the folder itself.
  std::error_code OpenAt(std::string_view name, int flags, UniqueFd& out, mode_t mode = 0644) const;
  // The folder that holds `name`, and the last segment of `name`, for
  // creating, renaming and removing it beneath the root.
  std::error_code OpenParent(std::string_view name, UniqueFd& parent, std::string& leaf) const;
  // Creates every missing folder of `name` ("" is the root: nothing to do).
  std::error_code MakeFolders(std::string_view name) const;
  std::optional<std::string> ReadAll(std::string_view name, std::error_code& error) const;

  // What stands at `name`; a link there is a Link, not what it names.
  std::error_code Status(std::string_view name, EntryKind& kind) const;
  // The entries directly in the folder `name`, in name order. An entry that
  // cannot be examined is left out.
  std::error_code List(std::string_view name, std::vector<FolderEntry>& out) const;
  // The entries of the folder `name` and of every folder below it, each
  // folder listed before its own entries. Links are listed, never entered;
  // a sub-folder that cannot be listed carries its error.
  std::error_code ListTree(std::string_view name, std::vector<FolderEntry>& out) const;
  // Removes the file or link `name` (a link, never what it names).
  std::error_code Remove(std::string_view name) const;
  // Removes the folder `name` with everything in it; links in it are
  // removed, never followed, and a link at `name` is removed alone.
  std::error_code RemoveTree(std::string_view name) const;
  // Moves `from` to `to` beneath `target` (this folder or another on the
  // same file system), replacing what is there.
  std::error_code Rename(std::string_view from, const RootFolder& target, std::string_view to) const;

  // What stood in the way when `error` came from opening `name`, in words
  // for a message ("\"ui\" is a link to a folder that does not exist");
  // the error's own text when nothing on the way explains it.
  std::string Describe(std::string_view name, std::error_code error) const;

  // Tests run both ways of resolving on a kernel that has openat2.
  static void UseOpenat2ForTesting(bool use);

 private:
  UniqueFd fd_;
  std::filesystem::path path_;
};

}  // namespace kiln
