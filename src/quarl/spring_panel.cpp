/*
 * Eases an object toward its target frame by frame. The window's place is recorded when the spring
 * is enabled or aimed, and each Update derives the clip offset from that record.
 */
#include "quarl/spring_panel.h"

#include <cmath>

#include "kiln/engine.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_scroll_view.h"

namespace quarl {

SpringPanel& SpringPanel::Begin(kiln::GameObject& go, const kiln::Vector3& pos, float strength) {
  SpringPanel* panel = go.GetComponent<SpringPanel>();
  if (!panel) panel = &go.AddComponent<SpringPanel>();
  panel->target = pos;
  panel->strength = strength;
  // Captured here too, so re-aiming a running spring does not depend on OnEnable.
  panel->CaptureWindow();
  panel->set_enabled(true);
  return *panel;
}

void SpringPanel::CaptureWindow() {
  if (const UIPanel* clip = gameObject().GetComponent<UIPanel>()) {
    const kiln::Vector3 at = transform().localPosition();
    window_ = kiln::Vector2(at.x, at.y) + clip->clipOffset();
  }
}

void SpringPanel::MoveTo(const kiln::Vector3& position) {
  transform().set_localPosition(position);
  // From the window's place, not step by step: many small steps would let
  // the window drift off by rounding.
  if (UIPanel* panel = gameObject().GetComponent<UIPanel>())
    panel->set_clipOffset(window_ - kiln::Vector2(position.x, position.y));
  if (UIScrollView* view = gameObject().GetComponent<UIScrollView>()) view->UpdateScrollbars(false);
}

void SpringPanel::Update() {
  const float dt = engine().time().unscaledDeltaTime();
  const kiln::Vector3 current = transform().localPosition();
  // Frame-rate independent exponential approach.
  const float keep = std::exp(-strength * dt);
  // With strength 10 and 0.1 s, keep is about 0.37; two steps of 0.05 s give the same.
  const kiln::Vector3 next = target + (current - target) * keep;
  if ((next - target).sqrMagnitude() < 1e-6f) {
    MoveTo(target);
    // Disabled before the callback, so a callback that calls Begin again leaves the spring
    // running.
    set_enabled(false);
    // Calls a copy, since the callback may replace onFinished.
    if (auto done = onFinished) done();
    return;
  }
  MoveTo(next);
}

}  // namespace quarl
