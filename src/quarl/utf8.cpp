/*
 * Converts between UTF-8 bytes and code points; Encode builds its result through Append, while
 * Decode steps by the length each read character reports.
 */
#include "quarl/utf8.h"

#include <algorithm>

#include "kiln/text.h"

namespace quarl::utf8 {

std::u32string Decode(std::string_view text, size_t limit) {
  std::u32string out;
  // The limit counts code points, not bytes. A character takes at least one byte, so the smaller
  // of the two is enough room.
  out.reserve(std::min(text.size(), limit));
  for (size_t i = 0; i < text.size() && out.size() < limit;) {
    const kiln::Utf8Char c = kiln::Utf8CharAt(text, i);
    out.push_back(c.codePoint);
    i += c.length;
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so the replacement character is
  // written instead.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // 0x20AC splits into 2, 0x02 and 0x2C, giving the bytes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  // Exact for ASCII; longer characters make the string grow.
  out.reserve(text.size());
  for (char32_t cp : text) Append(out, cp);
  return out;
}

}  // namespace quarl::utf8
