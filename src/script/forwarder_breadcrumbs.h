#pragma once
// Where the animation-event forwarder leaves its breadcrumbs for the
// main-thread watchdog, so a freeze inside a Lua callback can be traced to
// the object. The watchdog installs its recorder as the sink; without one
// the breadcrumbs go nowhere. One per engine. Main thread only.

#include <cstdint>
#include <functional>
#include <string_view>

namespace vorn {

// The watchdog's record kinds that the forwarder uses (same values).
enum class AnimationBreadcrumbKind : int32_t {
  OnAnimationEvent = 5,
  AnimationEventSetCallback = 6,
  AnimationEventDestroy = 7,
};

class ForwarderBreadcrumbs {
 public:
  using Sink = std::function<void(AnimationBreadcrumbKind kind, int stage, std::string_view text)>;

  // Null without a current engine.
  static ForwarderBreadcrumbs* Instance();

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void Record(AnimationBreadcrumbKind kind, int stage, std::string_view text) const {
    if (sink_) sink_(kind, stage, text);
  }

 private:
  Sink sink_;
};

// Records through the current engine's instance, if any.
void RecordAnimationBreadcrumb(AnimationBreadcrumbKind kind, int stage, std::string_view text);

}  // namespace vorn
