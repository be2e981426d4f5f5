#include "script/animation_event_forwarder.h"

#include "kiln/engine.h"
#include "script/forwarder_breadcrumbs.h"

namespace vorn {

void LuaAnimationEvent::Awake() {
  gameObject().AddMessageHandler(*this, kReceiverName, [this](const std::string& name) { AnimationEvent(name); });
}

std::string LuaAnimationEvent::BreadcrumbText() const {
  if (!alive() || destroying()) return {};
  const kiln::GameObject& object = gameObject();
  if (const kiln::Transform* parent = object.transform().parent())
    return object.name() + "   " + parent->gameObject().name();
  return object.name();
}

void LuaAnimationEvent::set_callback(StringDelegate callback) {
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::AnimationEventSetCallback, 1, BreadcrumbText());
  mCallback_ = std::move(callback);
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::AnimationEventSetCallback, 2, BreadcrumbText());
}

void LuaAnimationEvent::AnimationEvent(const std::string& name) {
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::OnAnimationEvent, 1, BreadcrumbText());
  if (!mCallback_) return;
  // The text is taken before the call: the callback may destroy the object.
  std::string text = BreadcrumbText();
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::OnAnimationEvent, 2, text);
  StringDelegate callback = mCallback_;
  callback(name);
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::OnAnimationEvent, 3, text);
}

void LuaAnimationEvent::OnDestroy() {
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::AnimationEventDestroy, 1, BreadcrumbText());
  mCallback_ = nullptr;
  RecordAnimationBreadcrumb(AnimationBreadcrumbKind::AnimationEventDestroy, 2, BreadcrumbText());
}

}  // namespace vorn
