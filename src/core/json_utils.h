#pragma once
// JsonUtils: the client's JSON entry points (member order kept).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorn {

class JsonUtils {
 public:
  using Node = nlohmann::ordered_json;
  // None for an empty or unparsable text (a NUL anywhere is unparsable).
  static std::optional<Node> Decode(std::string_view text);
  // Compact text.
  static std::string Encode(const Node& node);
};

}  // namespace vorn
