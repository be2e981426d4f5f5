/*
 * Checks, repairs and decodes UTF-8, and prepares names for messages and comparison. Validation,
 * repair and single-character reading share one decoder, so they agree on where each character or
 * invalid run ends. It returns a nonzero length, or 0 with an invalid run of at least 1, which
 * keeps the loops moving. Quoting and ASCII lowercasing work on bytes and accept text that is not
 * UTF-8.
 */
#include "kiln/text.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kiln {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed character at `at`, or 0 with `invalid` set
// to the length of the maximal subpart to replace (at least 1).
size_t CharacterAt(std::string_view text, size_t at, size_t& invalid) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Only the second byte's range depends on the lead; later bytes take any continuation value. E0
  // 80 80 fails at its second byte, as 80 is below A0.
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below it
    if (lead == 0xED) high = 0x9F;  // surrogates above it
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below it
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above it
  } else {
    invalid = 1;  // a continuation byte, C0, C1 or F5..FF
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (at + i == text.size()) {
      invalid = i;
      return 0;
    }
    const auto byte = static_cast<uint8_t>(text[at + i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : IsContinuation(byte);
    if (!fits) {
      // The byte that does not fit stays out of the run and is read afresh as a possible lead: E2
      // 82 41 gives invalid = 2, then a plain 'A'.
      invalid = i;
      return 0;
    }
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t invalid = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterAt(text, at, invalid);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  // A single bad byte grows to the three of U+FFFD, so the result may still outgrow this.
  out.reserve(text.size() + 8);
  size_t invalid = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterAt(text, at, invalid);
    if (length) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      out.append(kReplacement);
      at += invalid;
    }
  }
  return out;
}

Utf8Char Utf8CharAt(std::string_view text, size_t at) {
  if (at >= text.size()) throw std::out_of_range("Utf8CharAt: offset past the text");
  size_t invalid = 0;
  const size_t length = CharacterAt(text, at, invalid);
  if (length == 0) return {0xFFFD, invalid};
  // Payload bits of the lead byte, indexed by character length. E2 82 AC has length 3: E2 & 0F =
  // 2, then 0x82, then 0x20AC.
  static constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code_point = static_cast<uint8_t>(text[at]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i) code_point = (code_point << 6) | (static_cast<uint8_t>(text[at + i]) & 0x3F);
  return {code_point, length};
}

std::string QuotedName(std::string_view name, size_t limit) {
  size_t cut = name.size();
  if (cut > limit) {
    // name[cut] is the first byte dropped; if it is a continuation byte, the cut would split a
    // character. With limit 100 the cut ends no lower than 97.
    cut = limit;
    // Back to a character's start, but never far: the name may not be UTF-8.
    while (cut > 0 && cut + 3 > limit && IsContinuation(static_cast<uint8_t>(name[cut]))) --cut;
  }
  std::string out = "\"";
  for (char c : name.substr(0, cut)) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  if (cut == name.size()) {
    out += '"';
  } else {
    out.append("...\" (").append(std::to_string(name.size())).append(" bytes)");
  }
  return out;
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Lowercasing ASCII never changes the length, so texts of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace kiln
