#include "quarl/ui_camera.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kiln/engine.h"

namespace quarl {
namespace {

struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

// Per engine: the enabled cameras in the order they were enabled, and the
// screen size last seen (taken when the first camera is enabled).
struct Cameras {
  std::vector<kiln::Ref<UICamera>> enabled;
  int touch_id = UICamera::kNoTouch;
  std::optional<ScreenSize> last_size;
  UICamera::ScreenResizeHook on_resize;
};

Cameras* Current() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? &engine->instances().GetOrCreate<Cameras>() : nullptr;
}

}  // namespace

UICamera* UICamera::current() {
  Cameras* cameras = Current();
  if (!cameras) return nullptr;
  std::erase_if(cameras->enabled, [](const kiln::Ref<UICamera>& c) { return !c; });
  return cameras->enabled.empty() ? nullptr : cameras->enabled.front().get();
}

int UICamera::currentTouchID() {
  Cameras* cameras = Current();
  return cameras ? cameras->touch_id : kNoTouch;
}

void UICamera::set_currentTouchID(int id) {
  if (Cameras* cameras = Current()) cameras->touch_id = id;
}

bool UICamera::Raycast(kiln::Vector2 screen_point) {
  UICamera* camera = current();
  return camera && camera->hit_test && camera->hit_test(screen_point);
}

void UICamera::SetScreenResizeHook(ScreenResizeHook hook) {
  if (Cameras* cameras = Current()) cameras->on_resize = std::move(hook);
}

void UICamera::OnEnable() {
  Cameras& cameras = engine().instances().GetOrCreate<Cameras>();
  cameras.enabled.emplace_back(this);
  if (!cameras.last_size) cameras.last_size = ScreenSize{engine().screen().width, engine().screen().height};
}

void UICamera::OnDisable() {
  auto& list = engine().instances().GetOrCreate<Cameras>().enabled;
  std::erase_if(list, [this](const kiln::Ref<UICamera>& c) { return !c || c.get() == this; });
}

void UICamera::LateUpdate() {
  last_late_update_frame_ = engine().time().frameCount();
  // Only the current camera checks, so a change is reported once.
  if (current() == this) CheckScreenSize();
}

void UICamera::CheckScreenSize() {
  Cameras& cameras = engine().instances().GetOrCreate<Cameras>();
  const ScreenSize now{engine().screen().width, engine().screen().height};
  const ScreenSize before = cameras.last_size.value_or(now);
  if (now == before) return;
  cameras.last_size = now;
  // A copy: the hook may replace itself.
  if (ScreenResizeHook hook = cameras.on_resize) hook(now.width - before.width, now.height - before.height);
}

}  // namespace quarl
