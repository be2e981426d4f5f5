#pragma once
// An animation's timing and its events (no curves: nothing is animated).

#include <string>
#include <vector>

#include "kiln/object.h"

namespace kiln {

enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

class AnimationClip : public Object {
 public:
  float length = 0;
  float frameRate = 30;
  bool legacy = false;
  WrapMode wrapMode = WrapMode::Default;

  const std::vector<AnimationEvent>& events() const { return events_; }
  // Kept in time order; events at one time keep the order they were added.
  void AddEvent(AnimationEvent e);
  void set_events(std::vector<AnimationEvent> events);

 private:
  std::vector<AnimationEvent> events_;
};

}  // namespace kiln
