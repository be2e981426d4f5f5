/*
 * Turns presses, drags, wheel steps and scroll bar changes into moves of the panel, which go
 * through MoveRelative unless a SpringPanel carries them out. Drag gathers momentum_, and
 * LateUpdate spends it once the finger is up. ConstrainOffset compares the cached bounds_ with the
 * clip region, and RestrictWithinBounds applies the result at once or by spring. Bars and view
 * drive each other, so updating_bars_ keeps one from answering the other's change. bounds_ is in
 * the panel's own space: moving the view leaves it valid, while changed content needs
 * InvalidateBounds.
 */
#include "quarl/ui_scroll_view.h"

#include <cmath>
#include <utility>

#include "kiln/engine.h"
#include "quarl/spring_panel.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_slider.h"
#include "quarl/ui_tools.h"

namespace quarl {
namespace {

constexpr float kEpsilon = 0.001f;

// The move along one axis that puts content [lo, hi] within the view
// [vlo, vhi]; content smaller than the view sits at `pivot` (0..1) of it.
float ConstrainAxis(float lo, float hi, float vlo, float vhi, float pivot) {
  // With the view at [0, 200], content [20, 320] moves by -20, [-150, 150] by 50, and [-50, 250]
  // stays, as it covers both edges. Content [0, 100] with pivot 0.5 moves by 50, to the middle.
  const float size = hi - lo;
  if (size <= vhi - vlo + kEpsilon) return kiln::Mathf::LerpUnclamped(vlo, vhi - size, pivot) - lo;
  if (lo > vlo) return vlo - lo;
  if (hi < vhi) return vhi - hi;
  return 0;
}

// False when either is zero, so a move on an axis that is within its edges is never slowed.
bool Opposite(float a, float b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

}  // namespace

UIPanel* UIScrollView::panel() const { return gameObject().GetComponent<UIPanel>(); }

std::optional<kiln::Bounds> UIScrollView::bounds() {
  // An empty result is not kept: while there are no widgets to measure, each call measures again.
  if (!bounds_) bounds_ = CalculateRelativeWidgetBounds(transform(), transform(), false);
  return bounds_;
}

bool UIScrollView::canMoveHorizontally() const {
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

bool UIScrollView::shouldMoveHorizontally() {
  const UIPanel* p = panel();
  const auto b = bounds();
  return p && b && b->size().x > p->finalClipRegion().z + kEpsilon;
}

bool UIScrollView::shouldMoveVertically() {
  const UIPanel* p = panel();
  const auto b = bounds();
  return p && b && b->size().y > p->finalClipRegion().w + kEpsilon;
}

kiln::Vector3 UIScrollView::ConstrainOffset() {
  const UIPanel* p = panel();
  const auto b = bounds();
  if (!p || !b) return {};
  // The region holds its centre in x and y and its size in z and w.
  const kiln::Vector4 r = p->finalClipRegion();
  const kiln::Vector2 pivot = PivotOffset(contentPivot);
  const kiln::Vector3 lo = b->min(), hi = b->max();
  return {ConstrainAxis(lo.x, hi.x, r.x - r.z * 0.5f, r.x + r.z * 0.5f, pivot.x),
          ConstrainAxis(lo.y, hi.y, r.y - r.w * 0.5f, r.y + r.w * 0.5f, pivot.y), 0};
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
  return RestrictWithinBounds(instant, canMoveHorizontally(), canMoveVertically());
}

// True means a correction was needed, even if the spring has only just begun. Callers then drop
// the momentum, so that coasting does not work against the spring.
bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  kiln::Vector3 offset = ConstrainOffset();
  if (!horizontal) offset.x = 0;
  if (!vertical) offset.y = 0;
  if (offset.sqrMagnitude() <= kEpsilon * kEpsilon) return false;
  if (instant) {
    // Left in place, the momentum would carry the content past the edge again on the next update.
    momentum_ = {};
    MoveRelative(offset);
  } else {
    SpringPanel::Begin(gameObject(), transform().localPosition() + offset, kSpringStrength);
  }
  return true;
}

void UIScrollView::DisableSpring() {
  if (SpringPanel* spring = gameObject().GetComponent<SpringPanel>()) spring->set_enabled(false);
}

// The two changes cancel out: a move of 30 up raises the position by 30 and lowers the clip offset
// by 30, so the region stays where it was in the parent. Changing one without the other would drag
// the window along with the content.
void UIScrollView::MoveRelative(const kiln::Vector3& relative) {
  transform().set_localPosition(transform().localPosition() + relative);
  if (UIPanel* p = panel()) p->set_clipOffset(p->clipOffset() - kiln::Vector2(relative.x, relative.y));
  UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(const kiln::Vector3& absolute) {
  const kiln::Transform* parent = transform().parent();
  // Converted as a vector, not a point, so the parent's position plays no part.
  MoveRelative(parent ? parent->InverseTransformVector(absolute) : absolute);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds) {
  HearScrollBars();
  if (recalculateBounds) InvalidateBounds();
  // No bars, nothing to show: the bounds wait until someone asks for them
  // (a recycling list marks them stale on every move).
  if (!horizontalScrollBar.get() && !verticalScrollBar.get()) return;
  const UIPanel* p = panel();
  const auto b = bounds();
  if (!p || !b || updating_bars_) return;
  const kiln::Vector4 r = p->finalClipRegion();
  // Until this is cleared, OnScrollBarChange returns at once, so a change reported by a bar being
  // set here cannot move the view.
  updating_bars_ = true;
  auto show = [](UIProgressBar* bar, float content, float view, float scrolled) {
    if (!bar) return;
    const bool overflows = content > view + kEpsilon;
    // Content 500 long in a view of 200, scrolled by 150, gives the value 150 / 300 = 0.5 and a
    // thumb of 200 / 500 = 0.4. Content that fits gives 0 and a full thumb, which also avoids
    // dividing by zero.
    bar->Set(overflows ? scrolled / (content - view) : 0, false);
    if (auto* scroll_bar = dynamic_cast<UIScrollBar*>(bar))
      scroll_bar->set_barSize(overflows ? view / content : 1);
  };
  show(horizontalScrollBar.get(), b->size().x, r.z, (r.x - r.z * 0.5f) - b->min().x);
  show(verticalScrollBar.get(), b->size().y, r.w, b->max().y - (r.y + r.w * 0.5f));
  updating_bars_ = false;
}

// Axes that cannot move or whose content fits are left alone. For content from 0 to 500 and a view
// of 200 with its left edge at 0, x = 0.5 puts that edge at 150, so the content moves by -150.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  const UIPanel* p = panel();
  const auto b = bounds();
  if (!p || !b) return;
  DisableSpring();
  const kiln::Vector4 r = p->finalClipRegion();
  kiln::Vector3 view_move;
  if (canMoveHorizontally() && b->size().x > r.z)
    view_move.x = b->min().x + kiln::Mathf::Clamp01(x) * (b->size().x - r.z) - (r.x - r.z * 0.5f);
  if (canMoveVertically() && b->size().y > r.w)
    view_move.y = b->max().y - kiln::Mathf::Clamp01(y) * (b->size().y - r.w) - (r.y + r.w * 0.5f);
  // The view moves over the content: the content moves the other way.
  if (view_move.sqrMagnitude() > 0) MoveRelative(-view_move);
  if (updateScrollbars) UpdateScrollbars(false);
}

void UIScrollView::ResetPosition() {
  InvalidateBounds();
  momentum_ = {};
  const kiln::Vector2 pivot = PivotOffset(contentPivot);
  // The pivot's y counts from the bottom and the drag amount's from the top, hence the 1 - y: a
  // top pivot of 1 becomes 0.
  SetDragAmount(pivot.x, 1 - pivot.y, false);
  // Content that fits sits at its pivot.
  RestrictWithinBounds(true);
  UpdateScrollbars(false);
}

kiln::Vector3 UIScrollView::Allowed(kiln::Vector3 move) const {
  move.z = 0;
  switch (movement) {
    case Movement::Horizontal: move.y = 0; break;
    case Movement::Vertical: move.x = 0; break;
    // The custom factors scale the move as well as choosing its axes: 0.5 makes the content follow
    // at half the distance.
    case Movement::Custom: move.x *= customMovement.x, move.y *= customMovement.y; break;
    case Movement::Unrestricted: break;
  }
  return move;
}

void UIScrollView::Press(bool pressed) {
  UIPanel* p = panel();
  if (!p) return;
  if (pressed) {
    DisableSpring();
    // The content may have changed since it was last measured, and the whole drag relies on these
    // bounds.
    InvalidateBounds();
    pressed_ = true;
    dragged_ = false;
    momentum_ = {};
    return;
  }
  // A release without a press, such as one that comes after OnDisable cleared the flag, does
  // nothing.
  if (!pressed_) return;
  pressed_ = false;
  // The flags are cleared before the handler runs, so isDragging() is already false inside
  // onDragFinished.
  const bool dragged = dragged_;
  dragged_ = false;
  if (restrictWithinPanel && p->clips() && RestrictWithinBounds(dragEffect == DragEffect::None)) momentum_ = {};
  if (dragged && onDragFinished) onDragFinished();
}

void UIScrollView::Drag(kiln::Vector2 delta) {
  UIPanel* p = panel();
  if (!pressed_ || !p) return;  // a drag follows a press on the content
  if (disableDragIfFits && !shouldMoveHorizontally() && !shouldMoveVertically()) return;
  const UITouch* touch = UICamera::currentTouch();
  const kiln::Vector2 at = touch ? touch->pos : delta;
  // Projecting both ends of the move and subtracting turns pixels into a world distance.
  const kiln::Vector3 world = UICamera::ScreenToWorld(at) - UICamera::ScreenToWorld(at - delta);
  const kiln::Transform* parent = transform().parent();
  kiln::Vector3 move = Allowed(parent ? parent->InverseTransformVector(world) : world);
  if (move.sqrMagnitude() == 0) return;
  // The start is reported on the first real move, so a tap that moves nothing reports neither a
  // start nor a finish.
  if (!dragged_) {
    dragged_ = true;
    if (onDragStarted) onDragStarted();
  }
  const bool restrict = restrictWithinPanel && p->clips();
  if (restrict && dragEffect == DragEffect::MomentumAndSpring) {
    // Past an edge the content follows the finger at half the pace.
    const kiln::Vector3 inward = ConstrainOffset();
    // The inward offset points back to the view. If it is -40, a move of 10 goes further out and
    // becomes 5, while a move of -10 comes back at full pace.
    if (Opposite(move.x, inward.x)) move.x *= 0.5f;
    if (Opposite(move.y, inward.y)) move.y *= 0.5f;
  }
  const float dt = engine().time().unscaledDeltaTime();
  if (dragEffect != DragEffect::None && dt > 0) {
    // With momentumAmount at 35 this is the plain speed: 10 units in 0.02 s make 500 per second.
    // The blend below favours the latest move, so from rest the first such drag gives 375 and a
    // second 468.75.
    const kiln::Vector3 velocity = move * (momentumAmount / 35.0f / dt);
    momentum_ = momentum_ * 0.25f + velocity * 0.75f;
  }
  // Tells LateUpdate that the finger moved in this frame, so the momentum is not faded.
  dragged_this_frame_ = true;
  MoveRelative(move);
  if (restrict && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void UIScrollView::Scroll(float delta) {
  UIPanel* p = panel();
  if (!p || delta == 0) return;
  if (disableDragIfFits && !shouldMoveHorizontally() && !shouldMoveVertically()) return;
  const kiln::Vector4 r = p->finalClipRegion();
  // A step is a fraction of the view: delta 1 with factor 0.25 in a view 400 high moves the
  // content by 100. A view that can move both ways scrolls vertically.
  const float step = delta * scrollWheelFactor;
  MoveRelative(Allowed(canMoveVertically() ? kiln::Vector3(0, -step * r.w, 0) : kiln::Vector3(step * r.z, 0, 0)));
  if (restrictWithinPanel && p->clips()) RestrictWithinBounds(true);
}

void UIScrollView::Start() { UpdateScrollbars(true); }

// Bars set after the view woke are heard too; a bar the view no longer
// uses is not.
void UIScrollView::HearScrollBars() {
  for (auto [bar, heard] : {std::pair{horizontalScrollBar.get(), &heard_horizontal_},
                            std::pair{verticalScrollBar.get(), &heard_vertical_}}) {
    // Every move comes through here, so the bar already heard is remembered to avoid adding a
    // second handler.
    if (!bar || heard->get() == bar) continue;
    *heard = bar;
    kiln::Ref<UIScrollView> self(this);
    kiln::Ref<UIProgressBar> from(bar);
    bar->onChange->Add([self, from] {
      UIScrollView* view = self.get();
      if (view && from && (view->horizontalScrollBar.get() == from.get() || view->verticalScrollBar.get() == from.get()))
        view->OnScrollBarChange();
    });
  }
}

void UIScrollView::OnScrollBarChange() {
  if (updating_bars_) return;
  // SetDragAmount ends in UpdateScrollbars, which returns early while this is set and so does not
  // rewrite the bar being moved.
  updating_bars_ = true;
  const UIProgressBar* h = horizontalScrollBar.get();
  const UIProgressBar* v = verticalScrollBar.get();
  SetDragAmount(h ? h->value() : 0, v ? v->value() : 0, false);
  updating_bars_ = false;
}

void UIScrollView::OnDisable() {
  momentum_ = {};
  pressed_ = dragged_ = false;
}

void UIScrollView::LateUpdate() {
  const float dt = engine().time().unscaledDeltaTime();
  UIPanel* p = panel();
  if (dt <= 0 || !p) return;
  const bool drag_frame = dragged_this_frame_;
  dragged_this_frame_ = false;
  if (pressed_) {
    // A finger held still takes the fling out of the release.
    if (!drag_frame) momentum_ = momentum_ * std::exp(-dampenStrength * dt);
    return;
  }
  InvalidateBounds();
  if (dragEffect == DragEffect::None || momentum_.magnitude() < kStopSpeed) {
    // moving_ lets this run once per coast, not on every idle update.
    if (moving_) {
      moving_ = false;
      momentum_ = {};
      if (restrictWithinPanel && p->clips()) RestrictWithinBounds(false);
      if (onStoppedMoving) onStoppedMoving();
    }
    return;
  }
  moving_ = true;
  MoveRelative(Allowed(momentum_ * dt));
  momentum_ = momentum_ * std::exp(-dampenStrength * dt);
  if (onMomentumMove) onMomentumMove();
  // Clearing the momentum sends the next update into the stop branch above, so onStoppedMoving can
  // run while the spring is still bringing the content back.
  if (restrictWithinPanel && p->clips() &&
      RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring))
    momentum_ = {};
}

void UIScrollView::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  // The number given with an enum matches its count of values, so adding a value means changing
  // both.
  v.Enum("movement", movement, 4);
  v.Enum("dragEffect", dragEffect, 3);
  v.Field("restrictWithinPanel", restrictWithinPanel);
  v.Field("disableDragIfFits", disableDragIfFits);
  v.Field("smoothDragStart", smoothDragStart);
  v.Field("scrollWheelFactor", scrollWheelFactor);
  v.Field("momentumAmount", momentumAmount);
  v.Field("dampenStrength", dampenStrength);
  v.Field("customMovement", customMovement);
  v.Enum("contentPivot", contentPivot, kPivotCount);
  v.Field("horizontalScrollBar", horizontalScrollBar);
  v.Field("verticalScrollBar", verticalScrollBar);
  v.Enum("showScrollBars", showScrollBars, 3);
}

}  // namespace quarl
