// The event camera's handling of touches and the mouse: presses, drags,
// clicks, hover and the wheel, delivered to the objects under them.

#include <algorithm>
#include <cmath>

#include "kiln/engine.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_camera_state.h"
#include "quarl/ui_hooks.h"

namespace quarl {
namespace {

// Buttons 0, 1 and 2 are polled, in that order.
constexpr int kMouseButtons = 3;

// Marks the touch as the current one while its events are delivered.
class Delivering {
 public:
  // Only the address of `touch` is kept, so the touch must stay in place until this object goes
  // out of scope.
  Delivering(CameraState& state, const UITouch& touch) : state_(state) {
    state_.touch_id = touch.id;
    state_.current_touch = &touch;
  }
  // Resets to no touch at all, not to whatever was current before.
  ~Delivering() {
    state_.touch_id = UICamera::kNoTouch;
    state_.current_touch = nullptr;
  }

 private:
  CameraState& state_;
};

class Tracker {
 public:
  Tracker(UICamera& camera, CameraState& state) : camera_(camera), state_(state), engine_(camera.engine()) {}

  void Press(int id, kiln::Vector2 pos) {
    // A second press under an id still down first ends the old touch as canceled, so its object
    // gets OnPress(false) before anything hears the new press.
    if (state_.touches.count(id)) Cancel(id);
    UITouch& t = state_.touches[id];
    t.id = id;
    t.pos = pos;
    t.pressTime = engine_.time().unscaledTime();
    kiln::GameObject* hit = UICamera::Hit(pos);
    // `pressed` and `dragged` stay with this object for the whole touch; Move changes only
    // `current`, and Release compares the two to decide on a click.
    t.pressed = t.current = t.dragged = hit;
    Delivering now(state_, t);
    Notify(hit, [](UIEventReceiver& r) { r.OnPress(true); });
    // Pressing elsewhere (or on nothing) moves the selection.
    UICamera::set_selectedObject(t.pressed.get());
  }

  void Move(int id, kiln::Vector2 pos) {
    auto it = state_.touches.find(id);
    if (it == state_.touches.end()) return;
    UITouch& t = it->second;
    t.delta = pos - t.pos;
    // A finger or mouse at rest ends here, before the hit test, so it causes no drag events.
    if (t.delta.sqrMagnitude() == 0) return;
    t.pos = pos;
    // A sum of vectors, so its length is the distance from the press point, not the path
    // travelled: 6 right then 6 left gives 0. A click once ruled out below stays ruled out even
    // then.
    t.totalDelta += t.delta;
    t.current = UICamera::Hit(pos);
    Delivering now(state_, t);
    const bool mouse = id < 0;
    const float drag = mouse ? camera_.mouseDragThreshold : camera_.touchDragThreshold;
    const float click = mouse ? camera_.mouseClickThreshold : camera_.touchClickThreshold;
    if (t.totalDelta.magnitude() > click) t.clickAllowed = false;
    // Movement before the threshold is not made up later. With a drag threshold of 10 and two
    // moves of 6 along one line, the totals are 6 and 12: the second move sends OnDragStart and
    // then OnDrag with 6, not 12.
    if (!t.dragStarted && t.dragged && t.totalDelta.magnitude() > drag) {
      t.dragStarted = true;
      Notify(t.dragged.get(), [](UIEventReceiver& r) { r.OnDragStart(); });
    }
    if (t.dragStarted) {
      // Copied before any handler runs, so every receiver is given the same value whatever happens
      // to the touch meanwhile.
      const kiln::Vector2 delta = t.delta;
      Notify(t.dragged.get(), [&](UIEventReceiver& r) { r.OnDrag(delta); });
    }
  }

  void Release(int id, bool canceled) {
    auto it = state_.touches.find(id);
    if (it == state_.touches.end()) return;
    UITouch t = it->second;  // a handler may start another touch
    {
      Delivering now(state_, t);
      kiln::GameObject* pressed = t.pressed.get();
      // The order is release, drag end, drop, click. A canceled touch still gets the first two, so
      // receivers can undo their pressed or dragging state, but no drop or click.
      Notify(pressed, [](UIEventReceiver& r) { r.OnPress(false); });
      if (t.dragStarted) {
        Notify(t.dragged.get(), [](UIEventReceiver& r) { r.OnDragEnd(); });
        kiln::GameObject* dragged = t.dragged.get();
        if (!canceled) Notify(t.current.get(), [&](UIEventReceiver& r) { r.OnDrop(dragged); });
      }
      if (!canceled && t.clickAllowed && pressed && t.current.get() == pressed) Click(*pressed);
    }
    // Erased by id because handlers may have changed the map since the lookup, which could leave
    // the iterator invalid.
    state_.touches.erase(id);
  }
  void Cancel(int id) { Release(id, true); }

 private:
  void Click(kiln::GameObject& go) {
    // Held as a reference because the hook and the click handlers may destroy the object; it is
    // tested again before each further use.
    kiln::Ref<kiln::GameObject> target(&go);
    Hooks(engine_).BeforeClick(go);
    if (!target) return;
    Notify(target.get(), [](UIEventReceiver& r) { r.OnClick(); });
    const float now = engine_.time().unscaledTime();
    // The last click is recorded after this test and after double clicks too, so three quick
    // clicks on one object give OnClick three times and OnDoubleClick on the second and third.
    if (target && state_.last_click.get() == target.get() && now - state_.last_click_time < UICamera::kDoubleClickSeconds)
      Notify(target.get(), [](UIEventReceiver& r) { r.OnDoubleClick(); });
    state_.last_click = target;
    state_.last_click_time = now;
  }

  UICamera& camera_;
  CameraState& state_;
  kiln::Engine& engine_;
};

}  // namespace

void UICamera::ProcessTouches() {
  CameraState& state = CameraStateOf(engine());
  Tracker tracker(*this, state);
  const kiln::Input& input = engine().input();
  std::vector<int> seen;
  for (int i = 0; i < input.touchCount(); ++i) {
    const kiln::Touch touch = input.GetTouch(i);
    const int id = touch.fingerId;
    if (id < 0) continue;  // those ids are the mouse's
    seen.push_back(id);
    state.scheme = ControlScheme::Touch;
    // Read before the switch, since Press adds the id to the map.
    const bool known = state.touches.count(id) != 0;
    switch (touch.phase) {
      case kiln::TouchPhase::Began:
        tracker.Press(id, touch.position);
        break;
      case kiln::TouchPhase::Moved:
      case kiln::TouchPhase::Stationary:
        if (known) tracker.Move(id, touch.position);
        else tracker.Press(id, touch.position);
        break;
      case kiln::TouchPhase::Ended:
        // A tap that began and ended within one frame is still a tap.
        if (!known) tracker.Press(id, touch.position - touch.deltaPosition);
        // The last position may differ from the one seen before, and Release judges drop and click
        // by what Move found. A new touch ending at x 100 with a delta of 5 is pressed at 95, then
        // moved to 100.
        tracker.Move(id, touch.position);
        tracker.Release(id, false);
        break;
      case kiln::TouchPhase::Canceled:
        tracker.Cancel(id);
        break;
    }
  }
  // Touches the input no longer reports are over without a click.
  std::vector<int> lost;
  // Collected first, because Cancel erases from the map this loop walks. Ids below 0 are mouse
  // buttons, which ProcessMouse ends.
  for (const auto& [id, t] : state.touches)
    if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) lost.push_back(id);
  for (int id : lost) tracker.Cancel(id);
}

void UICamera::ProcessMouse() {
  CameraState& state = CameraStateOf(engine());
  Tracker tracker(*this, state);
  const kiln::Input& input = engine().input();
  const kiln::Vector3 m = input.mousePosition();
  const kiln::Vector2 pos{m.x, m.y};
  bool held = false, released = false, active = false;
  for (int b = 0; b < kMouseButtons; ++b) {
    // Each button is a touch of its own, counting down from kLeftMouse; Move picks the mouse
    // thresholds by the negative id.
    const int id = kLeftMouse - b;
    // The three tests are not exclusive: a button that went down and up within one frame is
    // pressed, moved and released in this order.
    if (input.GetMouseButtonDown(b)) tracker.Press(id, pos), active = true;
    if (input.GetMouseButton(b)) tracker.Move(id, pos), held = true;
    if (input.GetMouseButtonUp(b)) {
      tracker.Move(id, pos);
      tracker.Release(id, false);
      released = active = true;
    }
  }
  const bool moved = pos.x != mouse_seen_.x || pos.y != mouse_seen_.y;
  mouse_seen_ = pos;
  // A mouse lying still does not take the scheme back from touch.
  if (moved || active) state.scheme = ControlScheme::Mouse;
  // Hover follows the mouse while no button is held.
  if (!held && (moved || released || (hovering_ && !state.hovered))) {
    // Also reached with the mouse at rest when the object hovered last time is gone, so whatever
    // lies beneath it gets its hover.
    kiln::GameObject* now = Hit(pos);
    if (now != state.hovered.get()) {
      kiln::Ref<kiln::GameObject> before = state.hovered;
      // Set before the handlers run, so they already see the new hovered object.
      state.hovered = now;
      Notify(before.get(), [](UIEventReceiver& r) { r.OnHover(false); });
      Notify(now, [](UIEventReceiver& r) { r.OnHover(true); });
    }
  }
  hovering_ = state.hovered.get() != nullptr;
  // While a button is held the hover stays as it was, and the wheel goes to that object.
  if (const float wheel = input.GetAxis("Mouse ScrollWheel"); wheel != 0)
    Notify(state.hovered.get(), [&](UIEventReceiver& r) { r.OnScroll(wheel); });
}

}  // namespace quarl
