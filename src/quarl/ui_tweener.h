#pragma once
// The UI toolkit's tweeners: play from `from` to `to` over `duration`
// seconds of the engine's clock (unscaled unless told otherwise), after
// `delay`, once, looping or back and forth, along an easing curve. A
// tweener that ends disables itself and runs onFinished; enabling one that
// stands at its end starts it over.

#include <memory>

#include "kiln/math/vector3.h"
#include "quarl/event_delegate.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

class UITweener : public UIBehaviour {
 public:
  enum class Method : int { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
  enum class Style : int { Once = 0, Loop = 1, PingPong = 2 };

  Method method = Method::Linear;
  Style style = Style::Once;
  float duration = 1.0f;
  float delay = 0;
  bool ignoreTimeScale = true;
  int tweenGroup = 0;
  const std::shared_ptr<EventDelegateList> onFinished = std::make_shared<EventDelegateList>();

  float factor() const { return factor_; }
  // 1 forward, -1 in reverse.
  int direction() const { return direction_; }
  // Applies the value at `factor` (0..1) at once.
  void Sample(float factor);
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Toggle() { Play(direction_ < 0); }
  // Back to the start of the current direction, the delay counting again.
  void ResetToBeginning();

  // The curve's value at `factor`.
  static float Ease(Method method, float factor);

 protected:
  void OnEnable() override;
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  virtual void OnUpdate(float value) = 0;

 private:
  void Finish();

  float factor_ = 0;
  int direction_ = 1;
  double start_time_ = -1;  // when playing begins, after the delay; -1 until the first frame
};

// A tweener between two values of one type.
template <class T>
class ValueTweener : public UITweener {
 public:
  T from{};
  T to{};

 protected:
  void VisitProperties(PropertyVisitor& visitor) override {
    UITweener::VisitProperties(visitor);
    visitor.Field("from", from);
    visitor.Field("to", to);
  }
};

template <class Apply>
class Vector3Tweener : public ValueTweener<kiln::Vector3> {
 protected:
  void OnUpdate(float value) override { Apply{}(transform(), from + (to - from) * value); }
};

struct ApplyLocalPosition {
  void operator()(kiln::Transform& t, const kiln::Vector3& v) const;
};
struct ApplyLocalEulerAngles {
  void operator()(kiln::Transform& t, const kiln::Vector3& v) const;
};
struct ApplyLocalScale {
  void operator()(kiln::Transform& t, const kiln::Vector3& v) const;
};

class TweenPosition : public Vector3Tweener<ApplyLocalPosition> {};
class TweenRotation : public Vector3Tweener<ApplyLocalEulerAngles> {};
class TweenScale : public Vector3Tweener<ApplyLocalScale> {};

}  // namespace quarl
