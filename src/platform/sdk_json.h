#pragma once
// The JSON texts that the bridge sends and reads. Every text is built with
// the JSON library, so script values with quotes, backslashes or control
// characters stay values; members keep the order the native layer expects.
// A value that is not valid UTF-8 throws std::invalid_argument.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::sdk_json {

// {"tpCode": code}
std::string TpLogin(std::string_view tp_code);
// {"timestamp": "<decimal>", "state": ..., "sceneName": ...}
std::string PlayerState(int64_t timestamp, std::string_view state, std::string_view scene_name);
// {"scene": ...}
std::string Scene(std::string_view scene);
// {"scene", "playerID", "createTime", "serverID"}; a createTime of "nil" is sent as "0".
std::string PlayerGroups(std::string_view scene, std::string_view player_id,
                         std::string_view create_time, std::string_view server_id);
// {"groups": "<the array's JSON text>", "uniqueKey": key}; the array holds
// {"ratio": ratio1, "group_key": "A"} then {"ratio": ratio2, "group_key": "B"}.
std::string DeviceGroups(int32_t ratio1, int32_t ratio2, std::string_view key);
// {"expID", "playerID", "eventName", "eventValue", "trackingGroup"}
std::string TargetExperimentalLog(std::string_view exp_id, std::string_view player_id,
                                  std::string_view event_name, std::string_view event_value,
                                  std::string_view tracking_group);

// The reply's top-level "opCode" when the text is a JSON object whose
// "opCode" is an integer in 32-bit range; otherwise -1.
int32_t ReadOpCode(std::string_view json);

}  // namespace vorn::sdk_json
