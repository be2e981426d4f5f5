#pragma once
// Text from outside (stored files, scripts, packages) as this system shows
// and keeps it: valid UTF-8 the way the platform's string conversion makes
// it, and names quoted in messages cut to a readable length.

#include <cstddef>
#include <string>
#include <string_view>

namespace kiln {

bool IsValidUtf8(std::string_view text);
// `text` with each maximal invalid subsequence (a lone continuation byte, a
// truncated, overlong or surrogate sequence, one past U+10FFFF) replaced by
// one U+FFFD.
std::string ToValidUtf8(std::string_view text);

// The character starting at byte `at` (< text.size()): its code point and
// length, or U+FFFD and the length of the invalid subsequence there, so
// that reading on from `at + length` sees text as ToValidUtf8 keeps it.
struct Utf8Char {
  char32_t codePoint;
  size_t length;
};
Utf8Char Utf8CharAt(std::string_view text, size_t at);

// "\"name\"" with any NUL shown as "\0"; a name longer than `limit` bytes
// is cut at a character's start and followed by "...\" (N bytes)", so a
// message never quotes a whole hostile input.
std::string QuotedName(std::string_view name, size_t limit = 100);

// ASCII letters only, whatever the locale: names, digests, extensions and
// keywords are compared and keyed this way.
char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kiln
