#pragma once
// What the utilities keep per engine, shared by the vorn_utils_*.cpp files.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/upward_calls.h"
#include "kiln/engine.h"

namespace vorn::vorn_utils_detail {

struct UtilsState {
  std::optional<bool> play_games_on_pc;
  std::optional<bool> support_argb_half;
  std::optional<bool> crash_reporter_inited;  // set by scripts; else the reporter's flag
  std::map<std::string, std::string, std::less<>> local_res_md5;
  bool filter_button_bd = false;
  std::string device_info;
};

// The current engine's calls of the platform bridge.
BridgeCalls& Bridge();

using kiln::CurrentEngine;
UtilsState& State();
// std::invalid_argument naming `what` unless 0 <= length <= kMaxMeshArrayLength.
void CheckLength(std::string_view what, int32_t length);
// std::out_of_range unless 0 <= index < size.
void CheckIndex(int32_t index, size_t size);

constexpr std::string_view kTag = "VornUtils";

}  // namespace vorn::vorn_utils_detail
