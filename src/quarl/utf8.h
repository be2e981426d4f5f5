#pragma once
// Text as the toolkit counts it: in code points. Bytes that are not
// well-formed UTF-8 read as U+FFFD, as kiln::ToValidUtf8 replaces them, so
// no text from a server or a script can stop a label or a text field.

#include <string>
#include <string_view>
#include <cstddef>

namespace quarl::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// At most `limit` code points.
std::u32string Decode(std::string_view text, size_t limit = static_cast<size_t>(-1));
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t code_point);

}  // namespace quarl::utf8
