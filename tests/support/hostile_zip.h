#pragma once
// Zip archives for hostile-input tests: written by libzip, then patched in
// place so that their headers lie (sizes, flags, names).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn_test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = false;  // stored otherwise, so the data shows in the bytes
  int32_t method = -1;   // a libzip compression method instead, when set
};

// The archive's bytes.
std::string BuildZip(const std::vector<ZipEntry>& entries);

// Each patch changes the entry's local header and its directory record
// alike (so libzip's consistency check still passes) unless it says so.
void SetDeclaredSize(std::string& zip, std::string_view entry, uint32_t uncompressed);
// Both sizes of a stored entry: the data it claims to store.
void SetStoredSize(std::string& zip, std::string_view entry, uint32_t size);
void SetEncryptedFlag(std::string& zip, std::string_view entry);
// `to` must be as long as `entry` (a NUL in it, or another entry's name).
void RenameEntry(std::string& zip, std::string_view entry, std::string_view to);
// The checksum the entry's headers give.
void SetCrc(std::string& zip, std::string_view entry, uint32_t crc);
// Writes `value` over the entry's data (as stored, so compressed data for a
// compressed entry) at `offset`.
void OverwriteData(std::string& zip, std::string_view entry, size_t offset, uint8_t value);
// Flips a byte of the first place `needle` occurs, so a stored entry
// holding it no longer matches its checksum.
void CorruptFirst(std::string& zip, std::string_view needle);

}  // namespace vorn_test
