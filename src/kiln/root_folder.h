#pragma once
// A folder that names are opened beneath. Whatever the name's folders are
// swapped for while it is in use, an open never leaves the folder: not
// through "..", an absolute link, or a link to anywhere outside it. Names
// are checked first with NormalName (contained_path.h); an unchecked name
// is refused here too.
//
// Where the kernel offers openat2 a link that stays inside the folder is
// followed; elsewhere every link on the way is refused.
// Thread-safe: the folder's descriptor is only read.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "kiln/unique_fd.h"

namespace kiln {

class RootFolder {
 public:
  // The folder itself is trusted: links in its own path are followed.
  static std::error_code Open(const std::filesystem::path& folder, RootFolder& out);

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

  // Tests run both ways of resolving on a kernel that has openat2.
  static void UseOpenat2ForTesting(bool use);

 private:
  UniqueFd fd_;
  std::filesystem::path path_;
};

}  // namespace kiln
