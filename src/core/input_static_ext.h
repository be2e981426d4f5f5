#pragma once
// InputStaticExt: input axes by a name from StringMappingData. Main thread.

namespace vorn {

class InputStaticExt {
 public:
  // 0 when the cached name is empty (also for an unregistered index).
  static float GetAxis(int strIndex);
  static float GetMouseScrollWheelAxis();
};

}  // namespace vorn
