#pragma once
// Reading JSON values the way the client's configuration and records are
// read: a scalar of another kind is converted when that makes sense ("12"
// as a number, 12 as text), never by crashing. Each function gives none
// when the value cannot be read as asked (null, objects, arrays, text that
// is not a number, numbers out of range).

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vorn::lenient_json {

// Each also for the member-ordered trees of JsonUtils.
// Strings as they are; numbers and booleans as their JSON text.
std::optional<std::string> AsText(const nlohmann::json& node);
std::optional<std::string> AsText(const nlohmann::ordered_json& node);
// Integers, floats (truncated towards zero), numeric text, booleans as 0/1.
std::optional<int32_t> AsInt(const nlohmann::json& node);
std::optional<int32_t> AsInt(const nlohmann::ordered_json& node);
// Booleans, numbers (non-zero is true), "true"/"false" in any case.
std::optional<bool> AsBool(const nlohmann::json& node);
std::optional<bool> AsBool(const nlohmann::ordered_json& node);
// A name for the node's kind, for warnings ("an array", "a string", ...).
const char* KindName(const nlohmann::json& node);
const char* KindName(const nlohmann::ordered_json& node);

}  // namespace vorn::lenient_json
