#pragma once
// The installed package as the phone's native reader serves it: a folder or
// a zip file named at start (the host program names the product folder).
// One per process, as the native library is. Any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ext::pkgreader {

class PackageSource;

class PackageReader {
 public:
  static PackageReader& Instance();

  // Serves `package` (a folder, or a zip file) from now on; false with
  // `error` set when it cannot be opened, and the previous package stays.
  bool Serve(const std::filesystem::path& package, std::string& error);
  // Serves nothing: every file is missing.
  void Stop();

  bool Exists(std::string_view path, bool lua);
  std::optional<uint32_t> Size(std::string_view path, bool lua);
  // The whole file; none when missing or unreadable.
  std::optional<std::vector<uint8_t>> Read(std::string_view path, bool lua);
  // Fills `out` (which must be the file's size); false when it cannot.
  bool ReadInto(std::string_view path, bool lua, std::span<uint8_t> out);
  std::string Status();

  // The package path a request names: Lua names go under "Lua/" with ".lua";
  // none for names that are absolute or climb out with "..".
  static std::optional<std::string> Resolve(std::string_view path, bool lua);

 private:
  PackageReader();
  ~PackageReader();
  std::mutex mutex_;
  std::unique_ptr<PackageSource> source_;
};

}  // namespace ext::pkgreader
