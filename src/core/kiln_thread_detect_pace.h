#pragma once
// How the watchdog waits between two looks. The watch loop calls Wait on its
// own thread; the wall-clock pace is the default, and a test can drive the
// looks by hand instead.

#include <chrono>
#include <memory>
#include <stop_token>

namespace vorn {

class ThreadDetectPace {
 public:
  virtual ~ThreadDetectPace() = default;
  // True once `interval` has passed; false as soon as `stop` is requested.
  virtual bool Wait(std::stop_token stop, std::chrono::milliseconds interval) = 0;

  // Waits on the steady clock; a stop request wakes it at once.
  static std::shared_ptr<ThreadDetectPace> WallClock();
};

}  // namespace vorn
