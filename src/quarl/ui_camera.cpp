#include "quarl/ui_camera.h"

#include <algorithm>
#include <vector>

#include "kiln/engine.h"

namespace quarl {
namespace {

// Per engine: the enabled cameras in the order they were enabled.
struct Cameras {
  std::vector<kiln::Ref<UICamera>> enabled;
  int touch_id = UICamera::kNoTouch;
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

void UICamera::OnEnable() { engine().instances().GetOrCreate<Cameras>().enabled.emplace_back(this); }

void UICamera::OnDisable() {
  auto& list = engine().instances().GetOrCreate<Cameras>().enabled;
  std::erase_if(list, [this](const kiln::Ref<UICamera>& c) { return !c || c.get() == this; });
}

void UICamera::LateUpdate() { last_late_update_frame_ = engine().time().frameCount(); }

}  // namespace quarl
