#pragma once
// Percent-encoding of URI data (RFC 3986): every byte but the unreserved
// A-Z a-z 0-9 - . _ ~ becomes %XX in upper-case hex. It works on whole
// bytes, so a UTF-8 text is never cut inside a character, whatever its
// length, and NUL bytes are encoded like any other.

#include <string>
#include <string_view>

namespace kiln {

std::string PercentEncode(std::string_view data);

}  // namespace kiln
