// Versions, hashing, escaping, bytes and time.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/string_ext.h"
#include "core/uri_escape.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/digest.h"
#include "kiln/file_system.h"

namespace vorn {
namespace {

using vorn_utils_detail::kTag;

// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part. The
// parts are views into the text, so it must outlive them.
std::vector<std::string_view> SplitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// A hashing failure is logged and becomes an empty string, so callers see no exception and must
// treat empty as no hash.
template <class Bytes>
std::string SafeMd5(Bytes bytes) {
  try {
    return kiln::Md5Hex(bytes);
  } catch (const std::exception& e) {
    VornLog::Error(kTag, e.what());
    return {};
  }
}

}  // namespace

// Parts are compared as numbers, so "1.10" is newer than "1.9". If all common parts are equal, the
// version with more parts is the newer one: "1.2.0" against "1.2" gives 1.
int VornUtils::CompVersion(std::string_view versionA, std::string_view versionB) {
  const auto a = SplitAtDots(versionA);
  const auto b = SplitAtDots(versionB);
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int64_t left = StringExt::ToInt64(a[i], 0);
    const int64_t right = StringExt::ToInt64(b[i], 0);
    if (left < right) return -1;
    if (left > right) return 1;
  }
  if (a.size() > b.size()) return 1;
  if (a.size() < b.size()) return -1;
  return 0;
}

std::string VornUtils::CalcMD5(std::span<const uint8_t> data) { return SafeMd5(data); }
std::string VornUtils::CalcMD5(std::string_view text) { return SafeMd5(text); }

std::string VornUtils::CalcMD5ByPath(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw. An empty path, a missing file or a directory
  // gives an empty result without a log line; only a failed read is logged.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return {};
  std::optional<std::string> content = kiln::FileSystem::ReadAll(path, error);
  if (!content) {
    VornLog::Error(kTag, fmt::format("cannot read {}: {}", path, error.message()));
    return {};
  }
  return CalcMD5(std::string_view(*content));
}

// No text and empty text both give an empty string.
std::string VornUtils::EscapeDataString(std::optional<std::string_view> text) {
  if (!text || text->empty()) return {};
  return EscapeUriData(*text);
}

// ASCII bytes pass through. UTF-8 continuation bytes (10xxxxxx) are skipped, so the two bytes of
// "é" become a single '?'.
std::vector<uint8_t> VornUtils::Str2Byte(std::string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) bytes.push_back(byte);
    else if ((byte & 0xC0) != 0x80) bytes.push_back('?');  // one '?' per character
  }
  return bytes;
}

// Rounds to the nearest second, with ties going to the even one: 1500 gives 2 and 2500 also gives
// 2.
int64_t VornUtils::TimeStampOfMilliseconds(int64_t unix_ms) {
  int64_t seconds = unix_ms / 1000;
  int64_t rest = unix_ms % 1000;
  // Division truncates towards zero, so negative times are shifted to a remainder of 0..999. For
  // -1 this gives second -1 and rest 999, which then rounds up to 0.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  if (rest > 500 || (rest == 500 && (seconds & 1) != 0)) ++seconds;
  return seconds;
}

namespace {
int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t VornUtils::TimeStamp() { return TimeStampOfMilliseconds(NowMilliseconds()); }

// Despite the name, the text holds milliseconds since the clock's epoch.
std::string VornUtils::GetNowTicks() { return std::to_string(NowMilliseconds()); }

// Raises by repeated squaring, one round per bit of b: for 3 to the 5th, bits 1 and 4 are set, so
// the result is 3 * 81 = 243. A zero or negative b runs no round and gives 1.
int64_t VornUtils::IntPow(int64_t a, int32_t b) {
  uint64_t result = 1;
  // Unsigned arithmetic wraps modulo 2^64 on overflow, where signed overflow would be undefined
  // behaviour.
  uint64_t base = static_cast<uint64_t>(a);
  for (auto exponent = b > 0 ? static_cast<uint32_t>(b) : 0u; exponent; exponent >>= 1) {
    if (exponent & 1u) result *= base;
    base *= base;
  }
  return static_cast<int64_t>(result);
}

}  // namespace vorn
