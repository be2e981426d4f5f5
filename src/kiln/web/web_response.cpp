#include "kiln/web/web_response.h"

#include "kiln/web/detail/header_name.h"

namespace kiln {

std::optional<std::string_view> WebResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (detail::SameHeaderName(key, name)) return std::string_view(value);
  return std::nullopt;
}

}  // namespace kiln
