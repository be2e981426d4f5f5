#pragma once
// The core service's caches that the utilities fill: the game language and
// the device id's numeric forms (0 means not computed). The core service
// empties them when it resets. One per engine. Main thread.

#include <cstdint>
#include <string>

namespace vorn {

struct VornCoreCache {
  std::string GameLang;
  int32_t DeviceID2Int = 0;
  int64_t DeviceID2Long = 0;

  static VornCoreCache& Instance();
  void Reset() { *this = VornCoreCache{}; }
};

}  // namespace vorn
