#include "kiln/packages/bounded_json.h"

#include <fmt/format.h>

namespace kiln {
using nlohmann::json;

namespace {

// Counts brackets outside strings, which is exact for valid JSON; text that
// is not valid JSON is refused by the parser whatever this says. Stops at
// the first level past the limit, before anything is allocated.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Expected<json> ParseBoundedJson(std::string_view text, int max_depth, std::string_view what) {
  if (NestsDeeperThan(text, max_depth)) return Failure{fmt::format("{} nests deeper than {} levels", what, max_depth)};
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    return Failure{fmt::format("{} is not valid JSON (at byte {})", what, e.byte)};
  }
}

}  // namespace kiln
