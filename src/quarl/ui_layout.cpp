/*
 * Runs one engine's UI pass from a Render hook: root scales first, then anchors, then panels and
 * their render queues. Registered objects are held as Refs, and each stage loops over a copied
 * list, so Add and Remove during a stage do not disturb it.
 */
#include "quarl/ui_layout.h"

#include <algorithm>

#include "kiln/engine.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_root.h"

namespace quarl {
namespace {

template <class T>
void AddOnce(std::vector<kiln::Ref<T>>& list, T& item) {
  for (const auto& r : list)
    if (r.get() == &item) return;
  list.emplace_back(&item);
}

template <class T>
void RemoveAndPrune(std::vector<kiln::Ref<T>>& list, T* item) {
  // Dead entries go as well; a null item removes only those.
  std::erase_if(list, [&](const kiln::Ref<T>& r) { return !r || r.get() == item; });
}

template <class T>
std::vector<T*> Live(std::vector<kiln::Ref<T>>& list) {
  RemoveAndPrune<T>(list, nullptr);
  std::vector<T*> out;
  out.reserve(list.size());
  for (const auto& r : list) out.push_back(r.get());
  return out;
}

}  // namespace

UILayout::UILayout(kiln::Engine& engine) : engine_(engine) {
  // The hook captures `this`, so the destructor has to remove it.
  hook_ = engine_.AddFrameHook(kiln::FramePhase::Render, [this] { Run(); });
}

UILayout::~UILayout() { engine_.RemoveFrameHook(hook_); }

UILayout& UILayout::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<UILayout>(engine); }

void UILayout::Add(UIRoot& root) { AddOnce(roots_, root); }
void UILayout::Remove(UIRoot& root) { RemoveAndPrune(roots_, &root); }
void UILayout::Add(UIRect& rect) { AddOnce(rects_, rect); }
void UILayout::Remove(UIRect& rect) { RemoveAndPrune(rects_, &rect); }
void UILayout::Add(UIPanel& panel) { AddOnce(panels_, panel); }
void UILayout::Remove(UIPanel& panel) { RemoveAndPrune(panels_, &panel); }

std::vector<UIRoot*> UILayout::roots() { return Live(roots_); }

std::vector<UIPanel*> UILayout::panels() {
  std::vector<UIPanel*> out = Live(panels_);
  std::stable_sort(out.begin(), out.end(), [](const UIPanel* a, const UIPanel* b) { return a->depth() < b->depth(); });
  return out;
}

void UILayout::Run() {
  for (UIRoot* root : roots()) root->UpdateScale();
  const int frame = NextPass();
  for (UIRect* rect : Live(rects_)) {
    // Work on an earlier rect may have destroyed this one after the list was copied.
    if (!rect->alive()) continue;
    if (rect->updateAnchors != UIRect::AnchorUpdate::OnUpdate && !rect->anchor_once_) continue;
    // Cleared before anchoring, so a request made meanwhile holds for the next pass.
    rect->anchor_once_ = false;
    rect->AnchorForFrame(frame);
  }
  const std::vector<UIPanel*> sorted = panels();
  // Widgets that moved between panels first, so each is drawn by its own.
  for (UIPanel* panel : sorted) panel->Rehome();
  bool first = true;
  int queue = 0;
  for (UIPanel* panel : sorted) {
    if (!panel->alive()) continue;
    panel->Refresh();
    // Only the first live panel's startingRenderQueue counts. If it is 3000 and that panel has two
    // draw calls, they take 3000 and 3001, and the next panel starts at 3002.
    if (first) queue = panel->startingRenderQueue, first = false;
    for (UIDrawCall& dc : panel->draw_calls_) {
      dc.renderQueue = queue++;
      if (kiln::Material* m = dc.dynamicMaterial.get()) m->set_renderQueue(dc.renderQueue);
    }
  }
}

}  // namespace quarl
