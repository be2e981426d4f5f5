/*
 * Advances a 0..1 factor frame by frame, shapes it with an easing curve and hands the result to
 * the subclass's OnUpdate. Play sets the direction and enables the component, Update moves the
 * factor through Sample, and Finish runs the handlers and then disables it. A negative start_time_
 * marks a start not yet timed, so the delay counts from the next Update.
 */
#include "quarl/ui_tweener.h"

#include <algorithm>
#include <cmath>

#include "kiln/engine.h"

namespace quarl {
namespace {

// Four parabola pieces that meet at 1 on their borders; the last ends at 7.5625 * (0.125 / 2.75)^2
// + 0.984375 = 1.
float BounceOut(float f) {
  if (f < 1 / 2.75f) return 7.5625f * f * f;
  if (f < 2 / 2.75f) return f -= 1.5f / 2.75f, 7.5625f * f * f + 0.75f;
  if (f < 2.5f / 2.75f) return f -= 2.25f / 2.75f, 7.5625f * f * f + 0.9375f;
  return f -= 2.625f / 2.75f, 7.5625f * f * f + 0.984375f;
}

}  // namespace

float UITweener::Ease(Method method, float f) {
  constexpr float kPi = kiln::Mathf::PI;
  switch (method) {
    case Method::Linear: return f;
    case Method::EaseIn: return 1 - std::sin(0.5f * kPi * (1 - f));
    case Method::EaseOut: return std::sin(0.5f * kPi * f);
    case Method::EaseInOut: return f - std::sin(2 * kPi * f) / (2 * kPi);
    case Method::BounceIn: return 1 - BounceOut(1 - f);
    case Method::BounceOut: return BounceOut(f);
  }
  return f;
}

void UITweener::Sample(float factor) {
  factor_ = std::clamp(factor, 0.0f, 1.0f);
  OnUpdate(Ease(method, factor_));
}

void UITweener::Play(bool forward) {
  // Set before enabling, because OnEnable judges by the direction whether the tween stands at its
  // end. Reversing a finished forward tween finds factor 1, which is no end in reverse, and so
  // runs back from there.
  direction_ = forward ? 1 : -1;
  start_time_ = -1;
  set_enabled(true);
}

void UITweener::ResetToBeginning() {
  start_time_ = -1;
  Sample(direction_ > 0 ? 0.0f : 1.0f);
}

void UITweener::OnEnable() {
  const bool at_end = style == Style::Once && (direction_ > 0 ? factor_ >= 1 : factor_ <= 0);
  if (at_end) factor_ = direction_ > 0 ? 0.0f : 1.0f;
  start_time_ = -1;
}

void UITweener::Update() {
  const kiln::Time& time = engine().time();
  const double now = ignoreTimeScale ? time.unscaledTime() : time.timeAsDouble();
  if (start_time_ < 0) {
    start_time_ = now + delay;
    if (delay > 0) return;
  }
  if (now + kiln::Time::kSlack < start_time_) return;
  const float dt = ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime();
  const float step = duration > 0 ? dt / duration : 1.0f;
  float f = factor_ + step * static_cast<float>(direction_);
  switch (style) {
    case Style::Loop:
      // Keeps the fraction: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
      if (f > 1) f -= std::floor(f);
      if (f < 0) f -= std::floor(f);
      break;
    case Style::PingPong:
      // Reflects the overshoot and turns round: 1.25 becomes 0.75 going back, -0.25 becomes 0.25
      // going forward.
      if (f > 1) f = 1 - (f - std::floor(f)), direction_ = -1;
      if (f < 0) f = -(f - std::ceil(f)), direction_ = 1;
      break;
    case Style::Once:
      break;
  }
  // Sample clamps an overshoot such as 1.07 to exactly 1, which the end test below relies on.
  Sample(f);
  if (style == Style::Once && (direction_ > 0 ? factor_ >= 1 : factor_ <= 0)) Finish();
}

void UITweener::Finish() {
  // A handler may destroy this tweener, so `self` is tested before any member is read again.
  kiln::Ref<UITweener> self(this);
  onFinished->Execute(&gameObject());
  // A handler may have played it again.
  if (self && (direction_ > 0 ? factor_ >= 1 : factor_ <= 0)) set_enabled(false);
}

void UITweener::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Enum("method", method, 6);
  v.Enum("style", style, 3);
  v.Field("duration", duration);
  v.Field("delay", delay);
  v.Field("ignoreTimeScale", ignoreTimeScale);
  v.Field("tweenGroup", tweenGroup);
  v.Field("onFinished", *onFinished);
}

void ApplyLocalPosition::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localPosition(v); }
// Each angle is interpolated as a plain number: from 350 to 10 passes through 180, not across 0.
void ApplyLocalEulerAngles::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localEulerAngles(v); }
void ApplyLocalScale::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localScale(v); }

}  // namespace quarl
