#pragma once
// Where the served package's files come from: a folder or a zip file.
// Not thread-safe; the package reader serialises calls.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kiln/expected.h"

namespace ext::pkgreader {

class PackageSource {
 public:
  virtual ~PackageSource() = default;
  // `name` is already resolved: relative, '/'-separated, no "..".
  virtual bool Exists(const std::string& name) = 0;
  // The size the file will be read with: a zip entry's declared size once
  // checked against the archive, a folder file's size on disk; both within
  // the reader's limit.
  virtual kiln::Expected<uint64_t> Size(const std::string& name) = 0;
  // Fills `out` with the whole file, which must be exactly that size.
  virtual kiln::Expected<void> ReadInto(const std::string& name, std::span<uint8_t> out) = 0;
  virtual kiln::Expected<std::vector<uint8_t>> Read(const std::string& name) = 0;
  // Files whose name starts with "Lua/" and ends with ".lua".
  virtual size_t LuaFileCount() = 0;
  virtual std::string Describe() const = 0;

  // A folder or a zip file.
  static kiln::Expected<std::unique_ptr<PackageSource>> Open(const std::filesystem::path& package);
};

}  // namespace ext::pkgreader
