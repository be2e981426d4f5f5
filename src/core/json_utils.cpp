#include "core/json_utils.h"

namespace vorn {

std::optional<JsonUtils::Node> JsonUtils::Decode(std::string_view text) {
  // The reader takes a NUL for the end of the text and would accept what
  // came before it; valid JSON never holds one.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  Node node = Node::parse(text, nullptr, /*allow_exceptions=*/false);
  if (node.is_discarded()) return std::nullopt;
  return node;
}

std::string JsonUtils::Encode(const Node& node) {
  return node.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vorn
