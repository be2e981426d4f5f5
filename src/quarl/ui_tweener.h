#pragma once
// The UI toolkit's tweeners: play from `from` to `to` over `duration`
// seconds of the engine's clock, once, writing the object's local
// position, Euler angles or scale.

#include "kiln/behaviour.h"
#include "kiln/math/vector3.h"

namespace quarl {

class UITweener : public kiln::Behaviour {
 public:
  float duration = 1.0f;
  float factor() const { return factor_; }
  // Applies the value at `factor` (0..1) at once.
  void Sample(float factor);

 protected:
  void OnEnable() override { factor_ = 0; }
  void Update() override;
  virtual void OnUpdate(float factor) = 0;

 private:
  float factor_ = 0;
};

template <class Apply>
class Vector3Tweener : public UITweener {
 public:
  kiln::Vector3 from;
  kiln::Vector3 to;

 protected:
  void OnUpdate(float factor) override { Apply{}(transform(), from + (to - from) * factor); }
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
