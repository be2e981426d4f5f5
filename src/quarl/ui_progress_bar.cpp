/*
 * Keeps a value in 0..1 and lays the foreground and thumb out to match it. Set() cleans the value,
 * stores it, redraws through ForceUpdate() and then tells listeners, while ValueAt() goes the
 * other way, from a point to a value.
 */
#include "quarl/ui_progress_bar.h"

#include <cmath>

#include "quarl/ui_current.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_widget.h"

namespace quarl {

UIProgressBar* UIProgressBar::current() { return CurrentOf<UIProgressBar>(); }

void UIProgressBar::Awake() {
  UIBehaviour::Awake();
  // Taken before ForceUpdate() resizes the foreground, whose later size would no longer tell the
  // full length.
  if (const UIWidget* fg = foregroundWidget.get()) foreground_length_ = isHorizontal() ? fg->width() : fg->height();
}

void UIProgressBar::Set(float value, bool notify) {
  // NaN would make the comparison below false, and onChange would not run.
  if (std::isnan(value)) value = 0;
  value = kiln::Mathf::Clamp01(value);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // With 5 steps the value moves in quarters: 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
    value = kiln::Mathf::Round(value * steps) / steps;
  }
  const bool changed = kiln::Mathf::Abs(value - value_) > 1e-6f;
  value_ = value;
  ForceUpdate();
  // Runs last, so handlers already see the new value and layout.
  if (changed && notify) RunAsCurrent(*this, onChange);
}

float UIProgressBar::fullLength() const {
  if (const UIWidget* bg = backgroundWidget.get()) return static_cast<float>(isHorizontal() ? bg->width() : bg->height());
  return static_cast<float>(foreground_length_);
}

void UIProgressBar::ForceUpdate() {
  // The thumb is measured from the left or bottom, so 0.25 in an inverted bar puts it at 0.75.
  const float shown = isInverted() ? 1 - value_ : value_;
  if (UIWidget* fg = foregroundWidget.get()) {
    if (auto* sprite = dynamic_cast<UISprite*>(fg); sprite && sprite->type == UISprite::Type::Filled) {
      sprite->fillAmount = value_;
      sprite->invert = isInverted();
    } else {
      const int length = kiln::Mathf::RoundToInt(fullLength() * value_);
      if (isHorizontal()) fg->set_width(length);
      else fg->set_height(length);
    }
  }
  if (kiln::Transform* t = thumb.get()) {
    const UIWidget* along = backgroundWidget.get() ? backgroundWidget.get() : foregroundWidget.get();
    if (along) {
      const Corners c = along->worldCorners();
      // Midpoints of the two end sides, which keep the thumb centred across the bar even when it
      // is rotated.
      const kiln::Vector3 from = isHorizontal() ? (c[0] + c[1]) * 0.5f : (c[0] + c[3]) * 0.5f;
      const kiln::Vector3 to = isHorizontal() ? (c[2] + c[3]) * 0.5f : (c[1] + c[2]) * 0.5f;
      t->set_position(kiln::Vector3::Lerp(from, to, shown));
    }
  }
}

float UIProgressBar::ValueAt(const kiln::Vector3& world) const {
  const UIWidget* along = backgroundWidget.get() ? backgroundWidget.get() : foregroundWidget.get();
  if (!along) return value_;
  const kiln::Vector3 p = along->transform().InverseTransformPoint(world);
  const Corners c = along->localCorners();
  const float f = isHorizontal() ? kiln::Mathf::InverseLerp(c[0].x, c[2].x, p.x)
                                 : kiln::Mathf::InverseLerp(c[0].y, c[2].y, p.y);
  return isInverted() ? 1 - f : f;
}

void UIProgressBar::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("foregroundWidget", foregroundWidget);
  v.Field("backgroundWidget", backgroundWidget);
  v.Field("thumb", thumb);
  v.Enum("fillDirection", fillDirection, 4);
  v.Field("numberOfSteps", numberOfSteps);
  v.Field("value", value_);
  // A visitor may have written any number, so the range is restored here, without snapping or
  // onChange.
  value_ = kiln::Mathf::Clamp01(std::isnan(value_) ? 0 : value_);
  v.Field("onChange", *onChange);
}

}  // namespace quarl
