/*
 * Turns touches into values and values into a thumb position. Presses and drags both go through
 * FollowTouch, which UIScrollBar overrides to allow for the length of its thumb; a release runs
 * the finish handlers. ForceUpdate lays the thumb out from the value and bar_size_, so it must run
 * after either changes.
 */
#include "quarl/ui_slider.h"

#include "quarl/ui_camera.h"
#include "quarl/ui_widget.h"

namespace quarl {

void UISlider::FinishDrag() {
  const auto handlers = onDragFinished;  // a handler may add another
  for (const auto& handler : handlers)
    if (handler) handler();
}

void UISlider::FollowTouch() {
  if (const UITouch* touch = UICamera::currentTouch()) Set(ValueAt(UICamera::ScreenToWorld(touch->pos)), true);
}

void UISlider::OnPress(bool isPressed) {
  if (isPressed) FollowTouch();
  else FinishDrag();
}

void UISlider::OnDrag(kiln::Vector2) { FollowTouch(); }

void UIScrollBar::set_barSize(float size) {
  bar_size_ = kiln::Mathf::Clamp01(size);
  ForceUpdate();
}

// On a bar 200 long with size 0.4 and value 0.5, the thumb is 80 long and starts 60 along.
void UIScrollBar::ForceUpdate() {
  UIWidget* fg = foregroundWidget.get();
  const UIWidget* bg = backgroundWidget.get();
  if (!fg || !bg) return;
  // The thumb starts at the fill direction's first edge.
  const float full = fullLength(), bar = full * bar_size_, along = (full - bar) * value();
  const Corners c = bg->localCorners();
  const kiln::Vector2 o = fg->pivotOffset();
  const kiln::Vector3 origin = bg->transform().localPosition();
  kiln::Vector3 p = fg->transform().localPosition();
  if (isHorizontal()) {
    fg->set_width(kiln::Mathf::RoundToInt(bar));
    const float left = isInverted() ? c[2].x - along - bar : c[0].x + along;
    p.x = origin.x + left + o.x * bar;
  } else {
    fg->set_height(kiln::Mathf::RoundToInt(bar));
    const float top = isInverted() ? c[2].y - along : c[0].y + along + bar;
    // The pivot's y counts from the thumb's bottom, so the part above it is 1 - y.
    p.y = origin.y + top - (1 - o.y) * bar;
  }
  fg->transform().set_localPosition(p);
}

// The value that puts the middle of the thumb under the touch.
void UIScrollBar::FollowTouch() {
  const UITouch* touch = UICamera::currentTouch();
  if (!touch) return;
  const float f = ValueAt(UICamera::ScreenToWorld(touch->pos));
  // With size 0.4, a touch at 0.5 gives (0.5 - 0.2) / 0.6 = 0.5. A full thumb has no room to move,
  // and the value is 0.
  const float room = 1 - bar_size_;
  Set(room > 0 ? (f - bar_size_ * 0.5f) / room : 0, true);
}

void UIScrollBar::VisitProperties(PropertyVisitor& v) {
  UISlider::VisitProperties(v);
  v.Field("barSize", bar_size_);
  // The visitor may have written the field, so its range is restored here.
  bar_size_ = kiln::Mathf::Clamp01(bar_size_);
}

}  // namespace quarl
