#pragma once
// LuaAnimationEvent: receives the object's animation events named
// "AnimationEvent" (and the sprite-sheet animator's frame events) and hands
// the event's name to a callback made from a Lua function. Around its work
// it leaves breadcrumbs for the main-thread watchdog, so a freeze inside
// the callback can be traced to the object.

#include <functional>
#include <string>

#include "kiln/behaviour.h"

namespace vorn {

class LuaAnimationEvent : public kiln::Behaviour {
 public:
  using StringDelegate = std::function<void(const std::string&)>;
  // The animation-event function name this component receives.
  static constexpr const char* kReceiverName = "AnimationEvent";

  void set_callback(StringDelegate callback);
  void AnimationEvent(const std::string& name);

  bool has_callback() const { return static_cast<bool>(mCallback_); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The object's name, and "   " and its parent's name when it has one;
  // empty once the component is being destroyed.
  std::string BreadcrumbText() const;

  StringDelegate mCallback_;
};

}  // namespace vorn
