#pragma once
// Percent-encoding of a URI data string, as the native JSON channels expect
// their text: every byte of the UTF-8 text except A-Z a-z 0-9 - . _ ~
// becomes %XX (upper-case hex). Escaping works on whole bytes, so the text
// is never cut inside a character, however long it is.

#include <string>
#include <string_view>

namespace vorn {

std::string EscapeUriData(std::string_view text);

}  // namespace vorn
