#pragma once
// Bounded reads over an MS-NRBF stream, the one place where every read,
// length and count is checked against the bytes still unread; every reader
// of the format reads through it. Failures are FormatError at the offset
// where the bad field starts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/nrbf_format.h"

namespace vorn::nrbf {

// Record type, root id, header id, major and minor version.
inline constexpr size_t kStreamHeaderBytes = 17;

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  size_t pos() const { return pos_; }
  size_t left() const { return bytes_.size() - pos_; }
  std::string_view bytes() const { return bytes_; }

  [[noreturn]] void FailAt(size_t at, const std::string& what) const { throw FormatError(at, what); }
  [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }

  void Need(size_t n, const char* what) const {
    if (n > left()) [[unlikely]]
      FailTruncated(n, what);
  }

  // The next byte without reading it; 0 at the end.
  uint8_t Peek() const { return left() ? static_cast<uint8_t>(bytes_[pos_]) : 0; }

  uint8_t U8(const char* what) {
    Need(1, what);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }

  // `n` (at most 8) bytes, little-endian.
  uint64_t Raw(size_t n, const char* what) {
    Need(n, what);
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += n;
    return value;
  }

  // The hot path of every record: ids, counts and lengths.
  int32_t I32(const char* what) {
    Need(4, what);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }

  // A non-negative count of things that each take at least `unit` bytes.
  int32_t Count(const char* what, size_t unit = 1);
  std::string_view LengthPrefixedString(const char* what);
  // The stream header of format version 1.0; returns the root id.
  int32_t StreamHeader();

 private:
  [[noreturn]] void FailTruncated(size_t n, const char* what) const;

  std::string_view bytes_;
  size_t pos_ = 0;
};

// Throws FormatError unless `first_bytes` start with a stream header this
// reader reads, so a file can be refused before the rest of it is read.
void CheckStreamHeader(std::string_view first_bytes);

}  // namespace vorn::nrbf
