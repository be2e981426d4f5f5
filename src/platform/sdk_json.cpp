/*
 * Turns values into the JSON texts for the native layer and picks the opCode out of its replies.
 * The builders fill an ordered_json, which keeps members in the order they are assigned, and
 * finish through Dump, so encoding errors surface in one way. ReadOpCode works the other way round
 * and answers malformed text with -1 instead of throwing.
 */
#include "platform/sdk_json.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace vorn::sdk_json {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& json) {
  try {
    // dump() throws type_error on text that is not valid UTF-8; callers see std::invalid_argument
    // instead.
    return json.dump();
  } catch (const Json::type_error& e) {
    throw std::invalid_argument(fmt::format("sdk json: {}", e.what()));
  }
}

}  // namespace

std::string TpLogin(std::string_view tp_code) {
  Json j;
  j["tpCode"] = tp_code;
  return Dump(j);
}

std::string PlayerState(int64_t timestamp, std::string_view state, std::string_view scene_name) {
  Json j;
  j["timestamp"] = std::to_string(timestamp);
  j["state"] = state;
  j["sceneName"] = scene_name;
  return Dump(j);
}

std::string Scene(std::string_view scene) {
  Json j;
  j["scene"] = scene;
  return Dump(j);
}

std::string PlayerGroups(std::string_view scene, std::string_view player_id,
                         std::string_view create_time, std::string_view server_id) {
  Json j;
  j["scene"] = scene;
  j["playerID"] = player_id;
  j["createTime"] = create_time == "nil" ? std::string_view("0") : create_time;
  j["serverID"] = server_id;
  return Dump(j);
}

std::string DeviceGroups(int32_t ratio1, int32_t ratio2, std::string_view key) {
  Json groups = Json::array();
  groups.push_back(Json{{"ratio", ratio1}, {"group_key", "A"}});
  groups.push_back(Json{{"ratio", ratio2}, {"group_key", "B"}});
  Json j;
  // The array is dumped to text first and stored as a string, so it arrives escaped and the
  // receiver has to parse it a second time.
  j["groups"] = Dump(groups);
  j["uniqueKey"] = key;
  return Dump(j);
}

std::string TargetExperimentalLog(std::string_view exp_id, std::string_view player_id,
                                  std::string_view event_name, std::string_view event_value,
                                  std::string_view tracking_group) {
  Json j;
  j["expID"] = exp_id;
  j["playerID"] = player_id;
  j["eventName"] = event_name;
  j["eventValue"] = event_value;
  j["trackingGroup"] = tracking_group;
  return Dump(j);
}

int32_t ReadOpCode(std::string_view json) {
  const Json parsed = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return -1;
  auto it = parsed.find("opCode");
  if (it == parsed.end()) return -1;
  // Has to come before the signed test, which also accepts unsigned numbers: 18446744073709551611
  // read as int64_t would turn into -5 and pass the range check. Non-negative integers land here,
  // negative ones below.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    return v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(v) : -1;
  }
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(v);
  }
  return -1;
}

}  // namespace vorn::sdk_json
