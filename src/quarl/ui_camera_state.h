#pragma once
// The event cameras' shared state, one per engine (private to the camera's
// files). Main thread.

#include <map>
#include <optional>
#include <vector>

#include "quarl/ui_camera.h"

namespace quarl {

struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

struct CameraState {
  // The enabled cameras in the order they were enabled.
  std::vector<kiln::Ref<UICamera>> enabled;
  int touch_id = UICamera::kNoTouch;
  const UITouch* current_touch = nullptr;
  std::optional<ScreenSize> last_size;  // taken when the first camera is enabled
  UICamera::ScreenResizeHook on_resize;
  std::map<int, UITouch> touches;  // by touch id; mouse buttons by kLeftMouse - button
  kiln::Ref<kiln::GameObject> selected;
  kiln::Ref<kiln::GameObject> hovered;
  kiln::Ref<kiln::GameObject> last_click;
  float last_click_time = -1;
  UICamera::ControlScheme scheme = UICamera::ControlScheme::Touch;
};

// Null when there is no current engine.
CameraState* CurrentCameraState();
CameraState& CameraStateOf(kiln::Engine& engine);

// Calls `fn` on each enabled receiver of `go`; receivers may destroy things.
template <class Fn>
void Notify(kiln::GameObject* go, Fn&& fn);

}  // namespace quarl

#include "quarl/ui_event_receiver.h"

namespace quarl {

template <class Fn>
void Notify(kiln::GameObject* go, Fn&& fn) {
  if (!go) return;
  std::vector<kiln::Ref<kiln::Component>> receivers;
  for (kiln::Component* c : go->components())
    if (dynamic_cast<UIEventReceiver*>(c)) receivers.emplace_back(c);
  for (const auto& r : receivers) {
    kiln::Component* c = r.get();
    if (!c) continue;
    if (auto* b = dynamic_cast<kiln::Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<UIEventReceiver*>(c));
  }
}

}  // namespace quarl
