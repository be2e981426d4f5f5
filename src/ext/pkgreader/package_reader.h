#pragma once
// The installed package as the phone's native reader serves it: a folder or
// a zip file named at start (the host program names the product folder).
// One per process, as the native library is. Any thread: `mutex_` guards
// the served source.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/expected.h"

namespace ext::pkgreader {

class PackageSource;

class PackageReader {
 public:
  static PackageReader& Instance();

  // Serves `package` (a folder, or a zip file) from now on; on failure the
  // previous package stays.
  kiln::Expected<void> Serve(const std::filesystem::path& package);
  // Serves nothing: every file is missing.
  void Stop();

  // Whether the package holds the file, readable or not.
  bool Exists(std::string_view path, bool lua);
  // The size a read will fill; a failure for a missing, refused or
  // unreadable file, or one too big for the C interface's 32 bits.
  kiln::Expected<uint32_t> Size(std::string_view path, bool lua);
  // The whole file, checked as it is read (size, checksum).
  kiln::Expected<std::vector<uint8_t>> Read(std::string_view path, bool lua);
  // Fills `out`, which must be the file's size now, with the whole file.
  kiln::Expected<void> ReadInto(std::string_view path, bool lua, std::span<uint8_t> out);
  std::string Status();

  // The package path a request names, in its normal form ("./a", "a//b"
  // and "a/./b" name the same file in a folder and in a zip); Lua names go
  // under "Lua/" with ".lua". Refused by the rule for outside names
  // (contained_path.h): empty, absolute, a NUL, a backslash or a colon, a
  // ".." that climbs out.
  static kiln::Expected<std::string> Resolve(std::string_view path, bool lua);

 private:
  PackageReader();
  ~PackageReader();
  std::mutex mutex_;
  std::unique_ptr<PackageSource> source_;  // guarded by mutex_
};

}  // namespace ext::pkgreader
