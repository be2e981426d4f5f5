#pragma once
// VornUtils: common helpers used from everywhere. This file holds the
// login-funnel helpers; the other helpers join the same class.

#include <string>
#include <string_view>

namespace vorn {

class VornUtils {
 public:
  // True when no non-empty "__version__" preference exists (the store with
  // its fall-back to the engine's preferences). Computed once per engine.
  static bool IsFirstStart();
  // Sends one funnel stage on a first start only: `desc` alone when
  // `simple`, else the device summary with "stageDesc" set to `desc`.
  static void LogGameLoginEvent(std::string_view desc, int stageId, std::string_view appV,
                                bool simple);
  // The device summary as JSON text with "stageDesc" last.
  static std::string DeviceSummaryWith(std::string_view desc);
};

}  // namespace vorn
