// Which widget a screen point hits, for the event cameras.

#include <tuple>

#include "kiln/engine.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_camera_state.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_root.h"
#include "quarl/ui_widget.h"

namespace quarl {
namespace {

// Any event receiver on the widget's object is enough, such as a UIPlaySound, even with
// raycastTarget off.
bool TakesTouches(const UIWidget& w) {
  if (w.raycastTarget) return true;
  for (const kiln::Component* c : w.gameObject().components())
    if (dynamic_cast<const UIEventReceiver*>(c)) return true;
  return false;
}

// Tested in the widget's own space, so its rotation and scale are accounted for and two opposite
// corners suffice.
bool Inside(const UIWidget& w, const kiln::Vector3& world) {
  const kiln::Vector3 p = w.transform().InverseTransformPoint(world);
  const Corners c = w.localCorners();
  return p.x >= c[0].x && p.x <= c[2].x && p.y >= c[0].y && p.y <= c[2].y;
}

// Within the clipping of its panel and every panel above that one.
bool Unclipped(const UIPanel& panel, const kiln::Vector3& world) {
  for (const UIPanel* p = &panel; p;) {
    if (!p->IsVisible(world)) return false;
    // The search goes on from the parent, since Find() starts at the object itself and would
    // return the same panel for ever.
    const kiln::Transform* above = p->transform().parent();
    p = above ? UIPanel::Find(*above) : nullptr;
  }
  return true;
}

kiln::GameObject* HitThrough(const UICamera& camera, const UIRoot& root, kiln::Vector2 screen) {
  const kiln::Vector3 world = root.ScreenToWorldPoint(screen);
  using Rank = std::tuple<size_t, int, size_t>;  // panel order, widget depth, order in the panel
  kiln::GameObject* best = nullptr;
  Rank best_rank{};
  const auto panels = UIPanel::list();
  for (size_t pi = 0; pi < panels.size(); ++pi) {
    const UIPanel& panel = *panels[pi];
    if (UIRoot::Find(panel.transform()) != &root) continue;
    const auto& widgets = panel.widgets();
    for (size_t wi = 0; wi < widgets.size(); ++wi) {
      const UIWidget* w = widgets[wi].get();
      if (!w || !w->isActiveAndEnabled()) continue;
      if (!((camera.eventReceiverMask >> (w->gameObject().layer() & 31)) & 1)) continue;
      if (!TakesTouches(*w) || !Inside(*w, world) || !Unclipped(panel, world)) continue;
      // Compared from left to right: a widget of depth 0 in panel 1 beats one of depth 50 in panel
      // 0. At equal depth in one panel the later widget wins, as it is drawn on top.
      const Rank rank{pi, w->depth(), wi};
      if (!best || rank > best_rank) best = &w->gameObject(), best_rank = rank;
    }
  }
  return best;
}

}  // namespace

kiln::GameObject* UICamera::Hit(kiln::Vector2 screen_point) {
  CameraState* state = CurrentCameraState();
  if (!state) return nullptr;
  // Walks a copy, so a change to the enabled list cannot disturb the loop. The first camera with a
  // hit decides, and the later ones are not asked.
  for (const auto& ref : std::vector<kiln::Ref<UICamera>>(state->enabled)) {
    const UICamera* camera = ref.get();
    const UIRoot* r = camera ? camera->root() : nullptr;
    if (!r) continue;
    if (kiln::GameObject* hit = HitThrough(*camera, *r, screen_point)) return hit;
  }
  return nullptr;
}

}  // namespace quarl
