/*
 * Parses integers with a fallback value, splits text into views, and cuts UTF-16 text either
 * plainly or without breaking surrogate pairs. The substring overloads without a `safe` argument
 * read the application flag at each call.
 */
#include "core/string_ext.h"

#include <limits>
#include <stdexcept>

#include "core/vorn_app.h"

namespace vorn {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// White space is trimmed only at the ends and one sign is taken, so "- 5" and "+-5" both fail at a
// character that is no digit.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  using U = std::make_unsigned_t<Int>;
  // The negative range reaches one further, and the unsigned type can hold that magnitude.
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
  U value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    U digit = U(c - '0');
    // Tests before multiplying, so value never overflows. For int32_t and a last digit 8 after
    // 214748364, the bound is 214748363 when positive, which fails, and 214748364 when negative,
    // which passes.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // Negated while unsigned, since the smallest value's magnitude does not fit in Int.
  return negative ? static_cast<Int>(U(0) - value) : static_cast<Int>(value);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The second half of a real pair, not a lone low surrogate.
bool IsPairSecondHalf(std::u16string_view s, size_t i) { return i > 0 && i < s.size() && IsLow(s[i]) && IsHigh(s[i - 1]); }

std::u16string PlainSubstring(std::u16string_view s, int start, int length) {
  // Widened before adding, so two large ints cannot overflow.
  if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > s.size())
    throw std::out_of_range("SafeSubstring: range outside the text");
  return std::u16string(s.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

}  // namespace

int32_t StringExt::ToInt32(std::optional<std::string_view> str, int32_t defaultValue) {
  if (!str) return defaultValue;
  return ParseInteger<int32_t>(*str).value_or(defaultValue);
}

int64_t StringExt::ToInt64(std::optional<std::string_view> str, int64_t defaultValue) {
  if (!str) return defaultValue;
  return ParseInteger<int64_t>(*str).value_or(defaultValue);
}

std::vector<std::string_view> StringExt::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    // May equal the text's size after a trailing separator; substr then gives the empty last part.
    start = at + 1;
  }
}

std::u16string StringExt::SafeSubstring(std::u16string_view s, int startIndex, int length, bool safe) {
  if (!safe) return PlainSubstring(s, startIndex, length);
  if (startIndex < 0 || length < 0) throw std::out_of_range("SafeSubstring: negative start or length");
  size_t start = static_cast<size_t>(startIndex);
  size_t count = static_cast<size_t>(length);
  if (start >= s.size()) return {};
  // A second half always has its first half before it, so one step back ends this.
  if (IsPairSecondHalf(s, start)) {
    // The count grows too, so the end stays put: in a, high, low, b, start 2 with length 1 becomes
    // start 1 with length 2 and gives the whole pair.
    --start;
    ++count;
  }
  size_t end = start + count;
  if (end >= s.size()) return std::u16string(s.substr(start));
  // Never goes below zero: start is no second half by now, so an end on one lies past it. In the
  // same text, start 1 with length 1 gives an empty result.
  if (IsPairSecondHalf(s, end)) --count;
  return std::u16string(s.substr(start, count));
}

std::u16string StringExt::SafeSubstring(std::u16string_view s, int startIndex, int length) {
  return SafeSubstring(s, startIndex, length, VornApp::Flags().UseSafeSubstring);
}

std::u16string StringExt::SafeSubstring(std::u16string_view s, int startIndex) {
  bool safe = VornApp::Flags().UseSafeSubstring;
  if (!safe) {
    if (startIndex < 0 || static_cast<size_t>(startIndex) > s.size())
      throw std::out_of_range("SafeSubstring: start outside the text");
    return std::u16string(s.substr(static_cast<size_t>(startIndex)));
  }
  // A negative start gets a rest of 0 and is left for the call below to throw on; a start past the
  // end gives an empty text.
  int rest = startIndex >= 0 && static_cast<size_t>(startIndex) < s.size() ? static_cast<int>(s.size()) - startIndex : 0;
  return SafeSubstring(s, startIndex, rest, true);
}

}  // namespace vorn
