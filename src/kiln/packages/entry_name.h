#pragma once
// A name from a package, quoted for an error text so that it is shown
// whole: a NUL or another control byte is written as \0 or \xNN instead of
// cutting or garbling the line.

#include <string>
#include <string_view>

namespace kiln {

std::string QuotedName(std::string_view name);

}  // namespace kiln
