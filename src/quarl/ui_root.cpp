/*
 * Scales the root so that its active height in UI units always spans 2 units of its parent's
 * space, and converts between screen pixels and that space. The conversions use what UpdateScale()
 * last stored.
 */
#include "quarl/ui_root.h"

#include <algorithm>

#include "kiln/engine.h"
#include "quarl/ui_layout.h"

namespace quarl {

int UIRoot::ActiveHeightFor(int sw, int sh) const {
  if (scalingStyle == Scaling::Flexible) return sh;
  // The screen height must not be 0 here; UpdateScale() checks it before calling.
  const float aspect = static_cast<float>(sw) / static_cast<float>(sh);
  const float design_aspect = static_cast<float>(designWidth) / static_cast<float>(std::max(designHeight, 1));
  const auto by_width = [&] { return kiln::Mathf::RoundToInt(static_cast<float>(designWidth) / aspect); };
  // A screen narrower than the design is fitted by width. A 1280x720 design on 1024x768 gives 1280
  // / 1.333 = 960 units of height, so the full 1280 stay in view.
  if (fitWidth && fitHeight) return aspect < design_aspect ? by_width() : designHeight;
  if (fitWidth) return by_width();
  return designHeight;
}

void UIRoot::UpdateScale() {
  if (ignoreScreenSizeScaling && scaled_) return;
  const kiln::Screen& screen = engine().screen();
  // Leaves `scaled_` unset, so a root that ignores size changes still gets its first scaling
  // later.
  if (screen.width <= 0 || screen.height <= 0) return;  // no screen to fit
  // At least 2, which keeps the division below finite and the scale at 1 or less.
  active_height_ = std::max(ActiveHeightFor(screen.width, screen.height), 2);
  aspect_ = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  pixel_size_ = static_cast<float>(active_height_) / static_cast<float>(screen.height);
  const float s = 2.0f / static_cast<float>(active_height_);
  transform().set_localScale({s, s, s});
  scaled_ = true;
}

Corners UIRoot::worldCorners() const {
  const float hw = activeWidth() * 0.5f, hh = static_cast<float>(active_height_) * 0.5f;
  return WorldCornersOf(transform(), -hw, -hh, hw, hh);
}

kiln::Vector3 UIRoot::ScreenToWorldPoint(kiln::Vector2 screen) const {
  // Recovers the screen size in pixels: 960 units at a pixel size of 1.25 are 768 pixels. The
  // screen's centre maps to the root's origin.
  const float sh = static_cast<float>(active_height_) / pixel_size_, sw = sh * aspect_;
  return transform().TransformPoint({(screen.x - sw * 0.5f) * pixel_size_, (screen.y - sh * 0.5f) * pixel_size_, 0});
}

UIRoot* UIRoot::Find(const kiln::Transform& t) {
  for (const kiln::Transform* at = &t; at; at = at->parent())
    if (UIRoot* r = at->gameObject().GetComponent<UIRoot>()) return r;
  return nullptr;
}

std::vector<UIRoot*> UIRoot::list() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? UILayout::Of(*engine).roots() : std::vector<UIRoot*>{};
}

void UIRoot::OnEnable() {
  UpdateScale();
  UILayout::Of(engine()).Add(*this);
}

void UIRoot::OnDisable() { UILayout::Of(engine()).Remove(*this); }

void UIRoot::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Enum("scalingStyle", scalingStyle, 2);
  v.Field("designWidth", designWidth);
  v.Field("designHeight", designHeight);
  v.Field("fitWidth", fitWidth);
  v.Field("fitHeight", fitHeight);
  v.Field("ignoreScreenSizeScaling", ignoreScreenSizeScaling);
}

}  // namespace quarl
