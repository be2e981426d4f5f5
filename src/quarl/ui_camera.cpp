/*
 * Keeps the state shared by an engine's event cameras in one CameraState, which the static methods
 * reach through the current engine, giving a default when there is none. OnEnable appends a camera
 * to the enabled list and OnDisable takes it out; the front entry is the current camera, and its
 * Update alone handles input. Its LateUpdate then looks for a change of screen size.
 */
#include "quarl/ui_camera.h"

#include <algorithm>
#include <utility>

#include "kiln/engine.h"
#include "quarl/ui_camera_state.h"
#include "quarl/ui_root.h"

namespace quarl {

CameraState& CameraStateOf(kiln::Engine& engine) { return engine.instances().GetOrCreate<CameraState>(); }

CameraState* CurrentCameraState() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? &CameraStateOf(*engine) : nullptr;
}

UICamera* UICamera::current() {
  CameraState* state = CurrentCameraState();
  if (!state) return nullptr;
  // Dead entries go before the front is read, so a destroyed camera cannot hide a live one behind
  // it.
  std::erase_if(state->enabled, [](const kiln::Ref<UICamera>& c) { return !c; });
  return state->enabled.empty() ? nullptr : state->enabled.front().get();
}

int UICamera::currentTouchID() {
  CameraState* state = CurrentCameraState();
  return state ? state->touch_id : kNoTouch;
}

void UICamera::set_currentTouchID(int id) {
  if (CameraState* state = CurrentCameraState()) state->touch_id = id;
}

const UITouch* UICamera::currentTouch() {
  CameraState* state = CurrentCameraState();
  return state ? state->current_touch : nullptr;
}

bool UICamera::Raycast(kiln::Vector2 screen_point) {
  UICamera* camera = current();
  if (!camera) return false;
  if (camera->hit_test) return camera->hit_test(screen_point);
  return Hit(screen_point) != nullptr;
}

kiln::Vector3 UICamera::ScreenToWorld(kiln::Vector2 screen_point) {
  UICamera* camera = current();
  const UIRoot* r = camera ? camera->root() : nullptr;
  // With no camera or root the pixels pass through unchanged: (100, 50) becomes (100, 50, 0).
  return r ? r->ScreenToWorldPoint(screen_point) : kiln::Vector3(screen_point.x, screen_point.y, 0);
}

UIRoot* UICamera::root() const {
  if (UIRoot* above = UIRoot::Find(transform())) return above;
  const auto roots = UIRoot::list();
  return roots.empty() ? nullptr : roots.front();
}

kiln::GameObject* UICamera::selectedObject() {
  CameraState* state = CurrentCameraState();
  return state ? state->selected.get() : nullptr;
}

void UICamera::set_selectedObject(kiln::GameObject* go) {
  CameraState* state = CurrentCameraState();
  if (!state || state->selected.get() == go) return;
  kiln::Ref<kiln::GameObject> before = state->selected;
  // Stored before anyone is told, so handlers already see the new selection. If A's handler
  // selects C during a change from A to B, the nested call sends false to B and true to C, and
  // this call then skips B.
  state->selected = go;
  Notify(before.get(), [](UIEventReceiver& r) { r.OnSelect(false); });
  // A receiver of the old selection may have chosen another one.
  if (state->selected.get() == go) Notify(go, [](UIEventReceiver& r) { r.OnSelect(true); });
}

kiln::GameObject* UICamera::hoveredObject() {
  CameraState* state = CurrentCameraState();
  return state ? state->hovered.get() : nullptr;
}

bool UICamera::IsPressed(const kiln::GameObject* go) {
  CameraState* state = CurrentCameraState();
  // A touch that began on nothing holds a null pressed object, which a null `go` would match.
  if (!state || !go) return false;
  return std::any_of(state->touches.begin(), state->touches.end(),
                     [&](const auto& entry) { return entry.second.pressed.get() == go; });
}

bool UICamera::isDragging() {
  CameraState* state = CurrentCameraState();
  if (!state) return false;
  return std::any_of(state->touches.begin(), state->touches.end(),
                     [](const auto& entry) { return entry.second.dragStarted; });
}

UICamera::ControlScheme UICamera::currentScheme() {
  CameraState* state = CurrentCameraState();
  return state ? state->scheme : ControlScheme::Touch;
}

void UICamera::set_currentScheme(ControlScheme scheme) {
  if (CameraState* state = CurrentCameraState()) state->scheme = scheme;
}

void UICamera::SetScreenResizeHook(ScreenResizeHook hook) {
  if (CameraState* state = CurrentCameraState()) state->on_resize = std::move(hook);
}

void UICamera::OnEnable() {
  CameraState& state = CameraStateOf(engine());
  state.enabled.emplace_back(this);
  // Only the first camera sets the starting size. A later one keeps it, so a resize that happened
  // while no camera was enabled is still reported.
  if (!state.last_size) state.last_size = ScreenSize{engine().screen().width, engine().screen().height};
}

void UICamera::OnDisable() {
  auto& list = CameraStateOf(engine()).enabled;
  std::erase_if(list, [this](const kiln::Ref<UICamera>& c) { return !c || c.get() == this; });
}

void UICamera::Update() {
  if (current() != this) return;
  if (useTouch) ProcessTouches();
  if (useMouse) ProcessMouse();
}

void UICamera::LateUpdate() {
  last_late_update_frame_ = engine().time().frameCount();
  // Only the current camera checks, so a change is reported once.
  if (current() == this) CheckScreenSize();
}

void UICamera::CheckScreenSize() {
  CameraState& state = CameraStateOf(engine());
  const ScreenSize now{engine().screen().width, engine().screen().height};
  const ScreenSize before = state.last_size.value_or(now);
  if (now == before) return;
  // Stored before the hook runs, so a hook that throws does not get the same change again next
  // frame. Going from 800x600 to 1024x600 passes 224 and 0.
  state.last_size = now;
  // A copy: the hook may replace itself.
  if (ScreenResizeHook hook = state.on_resize) hook(now.width - before.width, now.height - before.height);
}

}  // namespace quarl
