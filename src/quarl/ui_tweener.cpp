#include "quarl/ui_tweener.h"

#include <algorithm>

#include "kiln/engine.h"

namespace quarl {

void UITweener::Sample(float factor) {
  factor_ = std::clamp(factor, 0.0f, 1.0f);
  OnUpdate(factor_);
}

void UITweener::Update() {
  const float step = duration > 0 ? engine().time().deltaTime() / duration : 1.0f;
  Sample(factor_ + step);
  if (factor_ >= 1.0f) set_enabled(false);
}

void ApplyLocalPosition::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localPosition(v); }
void ApplyLocalEulerAngles::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localEulerAngles(v); }
void ApplyLocalScale::operator()(kiln::Transform& t, const kiln::Vector3& v) const { t.set_localScale(v); }

}  // namespace quarl
