/*
 * Converts single JSON nodes to text, int32 or bool, giving nullopt where no conversion fits. The
 * templates hold the logic once, and the public overloads apply them to both the sorted and the
 * member-ordered tree type. Integer, float and text input to IntOf all end in a range check, so no
 * value is wrapped to fit.
 */
#include "core/lenient_json.h"
#include "kiln/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorn::lenient_json {
namespace {

// Casting a double outside the int32 range is undefined, so infinities, NaN and large values are
// turned away first. Truncating before the range test lets 2147483647.9 through as 2147483647.
std::optional<int32_t> FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double truncated = std::trunc(value);
  if (truncated < std::numeric_limits<int32_t>::min() ||
      truncated > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(truncated);
}

// The result is a view into the caller's text, valid only as long as that is. The casts are needed
// because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

template <class Json>
std::optional<std::string> TextOf(const Json& node) {
  if (node.is_string()) return node.template get<std::string>();
  if (node.is_number() || node.is_boolean()) return node.dump();
  return std::nullopt;
}

template <class Json>
std::optional<int32_t> IntOf(const Json& node) {
  if (node.is_number_integer()) {
    // is_number_integer also holds for unsigned nodes. Those are read as uint64_t, since a value
    // above the int64_t range would turn negative and could slip past the check below.
    if (node.is_number_unsigned()) {
      auto value = node.template get<uint64_t>();
      if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
      return static_cast<int32_t>(value);
    }
    auto value = node.template get<int64_t>();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return static_cast<int32_t>(value);
  }
  if (node.is_number_float()) return FromDouble(node.template get<double>());
  if (node.is_boolean()) return node.template get<bool>() ? 1 : 0;
  if (node.is_string()) {
    std::string_view text = Trim(node.template get_ref<const std::string&>());
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12" is taken here, while "12.7" stops at the dot, is
    // parsed again as a double and gives 12. "12abc" fails both ways and gives none.
    if (error == std::errc() && end == text.data() + text.size()) return value;
    double real = 0;
    auto [real_end, real_error] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (real_error == std::errc() && real_end == text.data() + text.size()) return FromDouble(real);
  }
  return std::nullopt;
}

template <class Json>
std::optional<bool> BoolOf(const Json& node) {
  if (node.is_boolean()) return node.template get<bool>();
  if (node.is_number()) return node.template get<double>() != 0;
  // Only the two words count as text here, so "1" gives none although IntOf reads it as a number.
  if (node.is_string()) {
    const std::string text = kiln::ToLowerAscii(Trim(node.template get_ref<const std::string&>()));
    if (text == "true") return true;
    if (text == "false") return false;
  }
  return std::nullopt;
}

template <class Json>
const char* KindOf(const Json& node) {
  switch (node.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
    // Signed, unsigned and floating-point nodes all land here.
    default: return "a number";
  }
}

}  // namespace

std::optional<std::string> AsText(const nlohmann::json& node) { return TextOf(node); }
std::optional<std::string> AsText(const nlohmann::ordered_json& node) { return TextOf(node); }
std::optional<int32_t> AsInt(const nlohmann::json& node) { return IntOf(node); }
std::optional<int32_t> AsInt(const nlohmann::ordered_json& node) { return IntOf(node); }
std::optional<bool> AsBool(const nlohmann::json& node) { return BoolOf(node); }
std::optional<bool> AsBool(const nlohmann::ordered_json& node) { return BoolOf(node); }
const char* KindName(const nlohmann::json& node) { return KindOf(node); }
const char* KindName(const nlohmann::ordered_json& node) { return KindOf(node); }

}  // namespace vorn::lenient_json
