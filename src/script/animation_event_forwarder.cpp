/*
 * Passes a named object message on to a replaceable callback, writing numbered breadcrumbs around
 * the steps. Awake subscribes, set_callback stores the target, AnimationEvent calls it and
 * OnDestroy drops it.
 */
#include "script/animation_event_forwarder.h"

#include <fmt/format.h>

#include "core/kiln_thread_detect.h"
#include "kiln/engine.h"

namespace vorn {

void LuaAnimationEvent::Awake() {
  // The lambda captures a raw this, so the handler must not run once the component is gone.
  gameObject().AddMessageHandler(*this, kReceiverName, [this](const std::string& name) { AnimationEvent(name); });
}

std::string LuaAnimationEvent::BreadcrumbText() const {
  if (!alive() || destroying()) return {};
  const kiln::GameObject& object = gameObject();
  // An object "Hand" under "Arm" gives "Hand   Arm"; a root object gives just its name.
  if (const kiln::Transform* parent = object.transform().parent())
    return fmt::format("{}   {}", object.name(), parent->gameObject().name());
  return object.name();
}

void LuaAnimationEvent::set_callback(StringDelegate callback) {
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AnimationEventSetCallback, 1, BreadcrumbText());
  mCallback_ = std::move(callback);
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AnimationEventSetCallback, 2, BreadcrumbText());
}

void LuaAnimationEvent::AnimationEvent(const std::string& name) {
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::OnAnimationEvent, 1, BreadcrumbText());
  // With no callback the trail ends at step 1.
  if (!mCallback_) return;
  // The text is taken before the call: the callback may destroy the object.
  std::string text = BreadcrumbText();
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::OnAnimationEvent, 2, text);
  // The copy keeps the function alive while it runs, even if it replaces mCallback_ or destroys
  // this component, which clears it.
  StringDelegate callback = mCallback_;
  callback(name);
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::OnAnimationEvent, 3, text);
}

void LuaAnimationEvent::OnDestroy() {
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AnimationEventDestroy, 1, BreadcrumbText());
  mCallback_ = nullptr;
  KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AnimationEventDestroy, 2, BreadcrumbText());
}

}  // namespace vorn
