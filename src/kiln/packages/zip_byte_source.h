#pragma once
// The bytes of an archive as a libzip source that also tells where its last
// read started. After libzip has read the first raw byte of an entry, that
// is where the entry's data lies, so it can be decoded straight from the
// bytes instead of copied through libzip's layers.
// The source outlives every archive opened on it; one thread at a time.

#include <zip.h>

#include <cstdint>
#include <span>

namespace kiln {

class ZipByteSource {
 public:
  explicit ZipByteSource(std::span<const uint8_t> bytes);
  ZipByteSource(const ZipByteSource&) = delete;
  ZipByteSource& operator=(const ZipByteSource&) = delete;
  ~ZipByteSource();

  // A new libzip source on these bytes, or null with `error` set. Freeing
  // it leaves this object alone.
  zip_source_t* MakeSource(zip_error_t* error);
  std::span<const uint8_t> bytes() const { return bytes_; }
  uint64_t last_read_at() const { return last_read_at_; }
  uint64_t last_read_size() const { return last_read_size_; }

 private:
  static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
  zip_int64_t Read(void* into, zip_uint64_t length);

  std::span<const uint8_t> bytes_;
  uint64_t position_ = 0;
  uint64_t last_read_at_ = 0;
  uint64_t last_read_size_ = 0;
  zip_error_t error_;
};

}  // namespace kiln
