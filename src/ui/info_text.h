#pragma once
// A JSON text that the scripts pass to a screen (often straight from the
// server), read member by member for display. Everything in it is outside
// text: a member shows as text, and a text that does not decode to an
// object reads as one with every member missing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_utils.h"

namespace vorn {

class InfoText {
 public:
  static InfoText Parse(std::string_view info);

  bool Has(std::string_view member) const;
  // A string as it is, a number or boolean in its JSON text; "" when missing
  // or of another kind.
  std::string Text(std::string_view member) const;
  // 0 when missing or not a 32-bit number.
  int32_t Int(std::string_view member) const;

 private:
  const JsonUtils::Node* Find(std::string_view member) const;
  std::optional<JsonUtils::Node> doc_;
};

}  // namespace vorn
