#pragma once
// Names shared with the GPU particle shaders' buffers and start-index
// properties; the shaders use exactly these texts (three of them end in
// "Str" on purpose: the shaders were written that way).

#include <string_view>

namespace vorn {

struct ConstValue {
  static constexpr std::string_view colorOverTimeStartIdxStr = "colorOverTimeStartIdx";
  static constexpr std::string_view customData1StartIdxStr = "customData1StartIdx";
  static constexpr std::string_view customData2StartIdxStr = "customData2StartIdx";
  static constexpr std::string_view sizeOverTimeStartIdxStr = "sizeOverTimeStartIdx";
  static constexpr std::string_view colorGradientStartIdxStr = "colorGradientStartIdx";
  static constexpr std::string_view velocityOverTimeStartIdxStr = "velocityOverTimeStartIdxStr";
  static constexpr std::string_view forceOverTimeStartIdxStr = "forceOverTimeStartIdxStr";
  static constexpr std::string_view limitVelocityOverTimeStartIdxStr = "limitVelocityOverTimeStartIdxStr";
  static constexpr std::string_view colorOverTimeListStr = "colorOverTimeList";
  static constexpr std::string_view customData1ListStr = "customData1List";
  static constexpr std::string_view customData2ListStr = "customData2List";
  static constexpr std::string_view sizeOverTimeListStr = "sizeOverTimeList";
  static constexpr std::string_view colorGradientListStr = "colorGradientList";
  static constexpr std::string_view velocityListStr = "velocityList";
  static constexpr std::string_view forceListStr = "forceList";
  static constexpr std::string_view limitVelocityListStr = "limitVelocityList";
  static constexpr int Max_ParticleEmitterCount = 2048;
};

}  // namespace vorn
