/*
 * Finds a header by scanning in arrival order; the view it returns points into the response's own
 * header string.
 */
#include "kiln/web/web_response.h"

#include "kiln/text.h"

namespace kiln {

std::optional<std::string_view> WebResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualsIgnoringCase(key, name)) return std::string_view(value);
  return std::nullopt;
}

}  // namespace kiln
