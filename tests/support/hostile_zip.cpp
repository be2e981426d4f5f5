/*
 * Builds zip archives with libzip and then edits their raw bytes. BuildZip writes to a temporary
 * file and returns its contents; the patch functions take that string and change it in place
 * without altering its length. Most of them go through ForEachHeader, once for the local headers
 * and once for the central directory, so that both copies of a field agree.
 */
#include "support/hostile_zip.h"

#include <zip.h>

#include <functional>
#include <stdexcept>

#include "support/temp_dir.h"

namespace vorn_test {

namespace {

// Header layouts: where the name, its length and the patched fields sit.
struct Layout {
  std::string_view signature;
  size_t flags, crc, compressed, uncompressed, name_length, name;
};
constexpr Layout kLocal{std::string_view("PK\x03\x04", 4), 6, 14, 18, 22, 26, 30};
constexpr Layout kDirectory{std::string_view("PK\x01\x02", 4), 8, 16, 20, 24, 28, 46};
// Only the local header's extra field matters here, because it lies between the name and the
// entry's data.
constexpr size_t kLocalExtraLength = 28;

uint16_t Read16(const std::string& b, size_t at) {
  // Zip fields are little-endian: bytes 34 12 read as 0x1234. The cast to uint8_t keeps a byte
  // above 0x7f from being sign-extended over the other one.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void Write16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}
void Write32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Calls `patch(header start)` for every header of `layout` naming `entry`.
void ForEachHeader(std::string& zip, const Layout& layout, std::string_view entry,
                   const std::function<void(size_t)>& patch) {
  int found = 0;
  for (size_t at = zip.find(layout.signature); at != std::string::npos; at = zip.find(layout.signature, at + 1)) {
    // The signature bytes can also turn up inside entry data, so a hit counts only if the name's
    // length and text match too. The size check comes first and keeps Read16 inside the string.
    if (at + layout.name > zip.size() || Read16(zip, at + layout.name_length) != entry.size()) continue;
    if (zip.compare(at + layout.name, entry.size(), entry) != 0) continue;
    patch(at);
    ++found;
  }
  // Without this, a misspelled name would leave the archive unpatched and the test would run on a
  // valid one.
  if (found == 0) throw std::logic_error("no header names " + std::string(entry));
}

}  // namespace

std::string BuildZip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  const auto path = dir / "built.zip";
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const ZipEntry& e : entries) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
    // `entries` must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), source, 0);
    if (i < 0) throw std::runtime_error("zip_file_add failed for " + e.name);
    // An explicit method wins over the deflate flag: deflate = true with method -1 gives deflate,
    // but with method 0 or above the flag is ignored.
    const int32_t method = e.method >= 0 ? e.method : e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    if (zip_set_file_compression(z, static_cast<zip_uint64_t>(i), method, 0) != 0)
      throw std::runtime_error("compression method not supported for " + e.name);
  }
  // The archive is written here, so the file can be read back only after this succeeds.
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
  return TempDir::Read(path);
}

// The compressed size stays true, so the entry's data can still be located while its announced
// length is wrong.
void SetDeclaredSize(std::string& zip, std::string_view entry, uint32_t uncompressed) {
  for (const Layout* layout : {&kLocal, &kDirectory})
    ForEachHeader(zip, *layout, entry, [&](size_t at) { Write32(zip, at + layout->uncompressed, uncompressed); });
}

void SetStoredSize(std::string& zip, std::string_view entry, uint32_t size) {
  for (const Layout* layout : {&kLocal, &kDirectory})
    ForEachHeader(zip, *layout, entry, [&](size_t at) {
      Write32(zip, at + layout->compressed, size);
      Write32(zip, at + layout->uncompressed, size);
    });
}

void SetEncryptedFlag(std::string& zip, std::string_view entry) {
  for (const Layout* layout : {&kLocal, &kDirectory})
    ForEachHeader(zip, *layout, entry,
                  [&](size_t at) { Write16(zip, at + layout->flags, Read16(zip, at + layout->flags) | 1); });
}

void RenameEntry(std::string& zip, std::string_view entry, std::string_view to) {
  if (to.size() != entry.size()) throw std::logic_error("a new name must keep the length");
  // The first pass overwrites the name in the local header. A view into those bytes would then
  // read as the new name, and the directory pass would look for the wrong entry.
  const std::string name(entry);  // `entry` may view into `zip`
  for (const Layout* layout : {&kLocal, &kDirectory})
    ForEachHeader(zip, *layout, name, [&](size_t at) { zip.replace(at + layout->name, to.size(), to); });
}

void SetCrc(std::string& zip, std::string_view entry, uint32_t crc) {
  for (const Layout* layout : {&kLocal, &kDirectory})
    ForEachHeader(zip, *layout, entry, [&](size_t at) { Write32(zip, at + layout->crc, crc); });
}

void OverwriteData(std::string& zip, std::string_view entry, size_t offset, uint8_t value) {
  ForEachHeader(zip, kLocal, entry, [&](size_t at) {
    // The data follows the fixed header, the name and the extra field: for "a.lua" without an
    // extra field it starts at 30 + 5 + 0 = 35. `at` throws only past the end of the whole
    // archive, so the offset must stay within the entry.
    const size_t data = at + kLocal.name + Read16(zip, at + kLocal.name_length) + Read16(zip, at + kLocalExtraLength);
    zip.at(data + offset) = static_cast<char>(value);
  });
}

void CorruptFirst(std::string& zip, std::string_view needle) {
  const size_t at = zip.find(needle);
  if (at == std::string::npos) throw std::logic_error("needle not in the archive");
  // XOR with a nonzero value always changes the byte. The search covers headers as well, so the
  // needle should be text that first occurs in the data.
  zip[at] = static_cast<char>(zip[at] ^ 0x5a);
}

}  // namespace vorn_test
