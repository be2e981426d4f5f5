#pragma once
// HTTP header names compare without regard to ASCII case.

#include <string_view>

namespace kiln::detail {

bool SameHeaderName(std::string_view a, std::string_view b);

}  // namespace kiln::detail
