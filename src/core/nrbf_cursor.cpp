/*
 * Holds the longer reads of the cursor: counts, length-prefixed strings and the stream header.
 * Each notes where its field starts before reading, so an error points there and not at the
 * position after it.
 */
#include "core/nrbf_cursor.h"

#include <fmt/format.h>

namespace vorn::nrbf {

void Cursor::FailTruncated(size_t n, const char* what) const {
  Fail(fmt::format("truncated {}: needs {} bytes, {} left", what, n, left()));
}

int32_t Cursor::Count(const char* what, size_t unit) {
  size_t at = pos_;
  int32_t n = I32(what);
  if (n < 0) FailAt(at, fmt::format("negative {} {}", what, n));
  // The product is taken in 64 bits so it cannot wrap; 10 items of 4 bytes with 30 left are
  // refused.
  if (static_cast<uint64_t>(n) * unit > left())
    FailAt(at, fmt::format("{} {} exceeds the {} bytes left", what, n, left()));
  return n;
}

std::string_view Cursor::LengthPrefixedString(const char* what) {
  size_t at = pos_;
  uint32_t length = 0;
  // Seven bits per byte, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
  for (int shift = 0;; shift += 7) {
    if (shift > 28) FailAt(at, fmt::format("bad length prefix of {}", what));
    uint8_t b = U8(what);
    if (shift == 28 && b > 0x07) FailAt(at, fmt::format("length of {} over 2^31", what));
    length |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  if (length > left())
    FailAt(at, fmt::format("{} length {} exceeds the {} bytes left", what, length, left()));
  // A view into the input, not a copy.
  std::string_view text = bytes_.substr(pos_, length);
  pos_ += length;
  return text;
}

int32_t Cursor::StreamHeader() {
  size_t at = pos_;
  if (U8("stream header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
    FailAt(at, "not a serialisation stream (no stream header)");
  int32_t root_id = I32("root id");
  I32("header id");
  size_t version_at = pos_;
  int32_t major = I32("major version");
  int32_t minor = I32("minor version");
  if (major != 1 || minor != 0)
    FailAt(version_at, fmt::format("unsupported format version {}.{}", major, minor));
  return root_id;
}

void CheckStreamHeader(std::string_view first_bytes) { Cursor(first_bytes).StreamHeader(); }

}  // namespace vorn::nrbf
