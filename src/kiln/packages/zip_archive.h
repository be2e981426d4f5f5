#pragma once
// Read-only zip archive (libzip) from a file or from bytes. Damaged
// archives and entries are reported as errors, never as partial data.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiln {

// Lets string maps be searched with a string_view, without a copy.
struct StringViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ZipArchive {
 public:
  // Empty with `error` set when the archive cannot be opened.
  static std::unique_ptr<ZipArchive> OpenFile(const std::filesystem::path& path, std::string& error);
  static std::unique_ptr<ZipArchive> OpenBytes(std::vector<uint8_t> bytes, std::string& error);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Contains(std::string_view entry) const { return index_.find(entry) != index_.end(); }
  std::vector<std::string> EntryNames() const;
  // Empty with `error` set for a missing entry or a failed read (bad
  // compressed data, checksum mismatch, short read).
  std::optional<std::vector<uint8_t>> Read(std::string_view entry, std::string& error) const;

 private:
  struct Handle;
  explicit ZipArchive(std::unique_ptr<Handle> handle);
  void BuildIndex();

  std::unique_ptr<Handle> handle_;
  std::unordered_map<std::string, uint64_t, StringViewHash, std::equal_to<>> index_;
};

}  // namespace kiln
