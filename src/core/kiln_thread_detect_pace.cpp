#include "core/kiln_thread_detect_pace.h"

#include <condition_variable>
#include <mutex>

namespace vorn {
namespace {

class WallClockPace final : public ThreadDetectPace {
 public:
  bool Wait(std::stop_token stop, std::chrono::milliseconds interval) override {
    // Nothing else wakes it: the predicate only turns true through `stop`.
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, interval, [] { return false; });
    return !stop.stop_requested();
  }
};

}  // namespace

std::shared_ptr<ThreadDetectPace> ThreadDetectPace::WallClock() { return std::make_shared<WallClockPace>(); }

}  // namespace vorn
