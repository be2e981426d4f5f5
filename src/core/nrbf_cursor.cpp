#include "core/nrbf_cursor.h"

namespace vorn::nrbf {

void Cursor::FailTruncated(size_t n, const char* what) const {
  Fail(std::string("truncated ") + what + ": needs " + std::to_string(n) + " bytes, " +
       std::to_string(left()) + " left");
}

int32_t Cursor::Count(const char* what, size_t unit) {
  size_t at = pos_;
  int32_t n = I32(what);
  if (n < 0) FailAt(at, std::string("negative ") + what + " " + std::to_string(n));
  if (static_cast<uint64_t>(n) * unit > left())
    FailAt(at, std::string(what) + " " + std::to_string(n) + " exceeds the " +
                   std::to_string(left()) + " bytes left");
  return n;
}

std::string_view Cursor::LengthPrefixedString(const char* what) {
  size_t at = pos_;
  uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    if (shift > 28) FailAt(at, std::string("bad length prefix of ") + what);
    uint8_t b = U8(what);
    if (shift == 28 && b > 0x07) FailAt(at, std::string("length of ") + what + " over 2^31");
    length |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  if (length > left())
    FailAt(at, std::string(what) + " length " + std::to_string(length) + " exceeds the " +
                   std::to_string(left()) + " bytes left");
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
    FailAt(version_at, "unsupported format version " + std::to_string(major) + "." +
                           std::to_string(minor));
  return root_id;
}

void CheckStreamHeader(std::string_view first_bytes) { Cursor(first_bytes).StreamHeader(); }

}  // namespace vorn::nrbf
