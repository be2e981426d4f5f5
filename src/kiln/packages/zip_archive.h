#pragma once
// Read-only zip archive (libzip) from a file or from bytes: the one zip
// reader of the tree. A file is mapped and read from memory. Damaged
// archives and entries are reported as failures, never as partial data, and
// an entry's declared size is checked against the archive and the limits
// before anything is allocated for it.
// One thread at a time: libzip's archive keeps read state.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/expected.h"

namespace kiln {

// Lets string maps be searched with a string_view, without a copy.
struct StringViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What one entry may make a reader allocate.
struct ZipLimits {
  uint64_t max_entry_bytes = uint64_t{256} << 20;
  // Deflate reaches about 1032:1 on zeros; real assets stay far below this.
  // Entries up to `ratio_floor` bytes are not held to it.
  uint64_t max_ratio = 200;
  uint64_t ratio_floor = uint64_t{1} << 20;
};

class ZipArchive {
 public:
  static Expected<ZipArchive> OpenFile(const std::filesystem::path& path, ZipLimits limits = {});
  static Expected<ZipArchive> OpenBytes(std::vector<uint8_t> bytes, ZipLimits limits = {});
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  bool Contains(std::string_view entry) const { return index_.find(entry) != index_.end(); }
  std::vector<std::string> EntryNames() const;

  // The size the entry declares, once it passed the checks a read makes
  // first: not encrypted, a stored size that matches, within the limits.
  Expected<uint64_t> Size(std::string_view entry) const;
  // The sum of what the readable entries declare.
  uint64_t ReadableBytes() const { return readable_bytes_; }

  // The whole entry. The buffer is made for the declared size when the
  // archive holds that many bytes, or a quarter of them compressed, and
  // otherwise grows as data arrives, never past the declared size or
  // `max_bytes`; a missing entry, bad data, a checksum mismatch or data that
  // is shorter or longer than declared fail.
  Expected<std::vector<uint8_t>> Read(std::string_view entry, uint64_t max_bytes = UINT64_MAX) const;
  // Fills `out`, which must be exactly the entry's declared size.
  Expected<void> ReadInto(std::string_view entry, std::span<uint8_t> out) const;

 private:
  struct Handle;
  // An entry's place in the archive and, when it passed the checks at the
  // open, its size; the reason it did not is found again when asked for.
  struct Entry {
    uint64_t index = 0;
    uint64_t size = 0;
    uint64_t compressed = 0;  // bytes the archive holds for it
    uint32_t crc = 0;         // the directory's, for an entry decoded here
    bool readable = false;
    bool stored = false;  // uncompressed: its size is bytes the archive holds
    // Stored or deflated entries are decoded here from their raw bytes, the
    // checksum taken in the same pass; other methods go through libzip.
    enum class Decoder : uint8_t { kLibzip, kCopy, kInflate } decoder = Decoder::kLibzip;
  };
  ZipArchive(std::unique_ptr<Handle> handle, ZipLimits limits);
  // Opens the archive in the bytes `handle` holds.
  static Expected<ZipArchive> Open(std::unique_ptr<Handle> handle, ZipLimits limits);
  // A readable entry, or why there is none.
  Expected<Entry> Find(std::string_view entry) const;
  // `facts` (optional) gets how a readable entry is decoded.
  Expected<uint64_t> CheckedSize(uint64_t index, std::string_view entry, Entry* facts = nullptr) const;
  // A stored or deflated entry's bytes in the archive, once libzip has
  // found and checked where they lie; none when libzip's read did not show
  // the place.
  Expected<std::optional<std::span<const uint8_t>>> RawBytes(const Entry& found, std::string_view entry) const;
  // Reads a found entry to its end; `room(done)` says where the next bytes go.
  template <class Room>
  Expected<void> Drain(const Entry& found, std::string_view entry, Room room) const;

  std::unique_ptr<Handle> handle_;
  ZipLimits limits_;
  // Keyed by libzip's own copies of the names, which live as long as the
  // archive.
  std::unordered_map<std::string_view, Entry> index_;
  uint64_t readable_bytes_ = 0;
};

}  // namespace kiln
