/*
 * Builds the quoted text byte by byte; quotes and backslashes inside the name are not escaped.
 */
#include "kiln/packages/entry_name.h"

#include <fmt/format.h>

namespace kiln {

std::string QuotedName(std::string_view name) {
  std::string out = "'";
  // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged; a tab becomes \x09.
  for (unsigned char c : name) {
    if (c == 0)
      out += "\\0";
    else if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  out += '\'';
  return out;
}

}  // namespace kiln
