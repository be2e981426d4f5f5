#pragma once
// VornFallwatch: starts the crash reporter when it first runs. The
// reporter's dependency check may finish on a worker thread; its result is
// taken over on the main thread, where the default instance is set up, the
// ready flag set and the custom key "device_id" filled from the platform
// bridge.

#include <atomic>

#include "kiln/behaviour.h"

namespace vorn {

class VornFallwatch : public kiln::Behaviour {
 public:
  static constexpr const char* kDeviceIdKey = "device_id";

  // The crash-reporter wrappers of the utilities do nothing until this is
  // set. Any thread.
  static bool CrashReporterInited();

 protected:
  void Start() override;

 private:
  void OnChecked(int status);
};

}  // namespace vorn
