#pragma once
// Where the served package's files come from: a folder or a zip file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ext::pkgreader {

class PackageSource {
 public:
  virtual ~PackageSource() = default;
  // `name` is already resolved: relative, '/'-separated, no "..".
  virtual std::optional<uint64_t> Size(const std::string& name) = 0;
  virtual bool ReadInto(const std::string& name, std::span<uint8_t> out) = 0;
  // Files whose name starts with "Lua/" and ends with ".lua".
  virtual size_t LuaFileCount() = 0;
  virtual std::string Describe() const = 0;

  // A folder or a zip file; null with `error` set when neither opens.
  static std::unique_ptr<PackageSource> Open(const std::filesystem::path& package, std::string& error);
};

}  // namespace ext::pkgreader
