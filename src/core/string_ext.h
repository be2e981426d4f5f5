#pragma once
// StringExt: lenient integer parsing and a substring that never cuts a
// UTF-16 surrogate pair (with VornApp's UseSafeSubstring set).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class StringExt {
 public:
  // Decimal with surrounding white space and a sign; anything else, an
  // overflow or none gives `defaultValue`.
  static int32_t ToInt32(std::optional<std::string_view> str, int32_t defaultValue);
  static int64_t ToInt64(std::optional<std::string_view> str, int64_t defaultValue);

  // The parts between separators, empty ones included: "" gives one empty
  // part, "a|" gives "a" and "". The parts view `text`.
  static std::vector<std::string_view> Split(std::string_view text, char separator);

  // With the flag clear, the plain substring (std::out_of_range when the
  // range is outside the text). With it set, a pair is never cut: a start on
  // a pair's second half moves back onto the pair, an end inside a pair
  // moves before it, and a range past the end gives the rest. Lone
  // surrogates count as ordinary units.
  static std::u16string SafeSubstring(std::u16string_view str, int startIndex, int length);
  static std::u16string SafeSubstring(std::u16string_view str, int startIndex);

  // The same with the flag given, for callers that have it at hand.
  static std::u16string SafeSubstring(std::u16string_view str, int startIndex, int length, bool safe);
};

}  // namespace vorn
