// UI panel ordering and the UI toolkit queries.

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"
#include "quarl/event_delegate.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_label.h"
#include "quarl/ui_slider.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;

// The comparison must stay strict: with <=, equal panels would each count as less than the other,
// which breaks std::stable_sort's requirements.
bool LessDepth(const quarl::UIPanel* a, const quarl::UIPanel* b) { return a->depth() < b->depth(); }

// Sorted by depth; equal depths keep the hierarchy order.
std::vector<quarl::UIPanel*> SortedPanels(std::vector<quarl::UIPanel*> panels) {
  std::stable_sort(panels.begin(), panels.end(), LessDepth);
  return panels;
}

// Ties follow from the stable sort: for depths 1, 3, 3 the maximum is the last panel of depth 3,
// while the minimum of 1, 1, 3 is the first of depth 1.
kiln::GameObject* Extreme(const std::vector<quarl::UIPanel*>& panels, bool maxDepth) {
  if (panels.empty()) return nullptr;
  const auto sorted = SortedPanels(panels);
  return &(maxDepth ? sorted.back() : sorted.front())->gameObject();
}

}  // namespace

// Renumbers all panels below the object, inactive ones included, to consecutive depths while
// keeping their order. Depths 5, 9, 9 with a start of 100 become 100, 101, 102.
void VornUtils::SetTargetMinPanel(const kiln::GameObject* obj, int32_t depth) {
  if (!obj) return;
  const auto panels = SortedPanels(obj->GetComponentsInChildren<quarl::UIPanel>(true));
  for (size_t i = 0; i < panels.size(); ++i) panels[i]->set_depth(depth + static_cast<int32_t>(i));
}

int32_t VornUtils::GetMaxTargetDepth(const kiln::GameObject* obj, bool includeInactive) {
  if (!obj) return -1;
  int32_t best = -1;
  // Needed because depths can be negative: for a single panel at -5 the answer must be -5, which a
  // plain maximum starting from -1 would hide.
  bool any = false;
  for (const quarl::UIPanel* panel : obj->GetComponentsInChildren<quarl::UIPanel>(includeInactive)) {
    best = any ? std::max(best, panel->depth()) : panel->depth();
    any = true;
  }
  return any ? best : -1;
}

kiln::GameObject* VornUtils::GetPanelDepthMaxMin(const kiln::GameObject* target, bool maxDepth, bool includeInactive) {
  if (!target) return nullptr;
  return Extreme(target->GetComponentsInChildren<quarl::UIPanel>(includeInactive), maxDepth);
}

// Same choice as GetPanelDepthMaxMin, but among the panels found by GetComponentsInParent.
kiln::GameObject* VornUtils::GetParentPanelDepthMaxMin(const kiln::GameObject* target, bool maxDepth,
                                                       bool includeInactive) {
  if (!target) return nullptr;
  return Extreme(target->GetComponentsInParent<quarl::UIPanel>(includeInactive), maxDepth);
}

// One touch over the UI is enough; with no touches the answer is false, so mouse input needs
// IsMouseOverUI.
bool VornUtils::IsFingerOverUI() {
  const kiln::Input& input = CurrentEngine().input();
  for (int i = 0; i < input.touchCount(); ++i)
    if (quarl::UICamera::Raycast(input.GetTouch(i).position)) return true;
  return false;
}

bool VornUtils::IsMouseOverUI() {
  const kiln::Vector3 mouse = CurrentEngine().input().mousePosition();
  return quarl::UICamera::Raycast({mouse.x, mouse.y});
}

void VornUtils::SetUICameraTouchDragThreshold(float threshold) {
  if (quarl::UICamera* camera = quarl::UICamera::current()) camera->touchDragThreshold = threshold;
}

int32_t VornUtils::GetUICameraCurrentTouchID() {
  return quarl::UICamera::current() ? quarl::UICamera::currentTouchID() : quarl::UICamera::kNoTouch;
}

// Without a current UI camera the answer is -1.
int32_t VornUtils::GetUICameraLateUpdateFrameCount() {
  quarl::UICamera* camera = quarl::UICamera::current();
  return camera ? camera->lastLateUpdateFrame() : -1;
}

void VornUtils::AddEventDelegate(quarl::EventDelegateList* list, std::function<void()> callback, bool oneShot) {
  if (list) list->Add(std::move(callback), oneShot);
}

void VornUtils::AddUISliderDragFinish(quarl::UISlider* slider, std::function<void()> handler) {
  // An empty std::function throws when called, so it is not added to the list.
  if (slider && handler) slider->onDragFinished.push_back(std::move(handler));
}

// Adds up the numbers between the bars and stores the sum as the option: "1|4" gives 5. The
// numbers are added, not combined bit by bit, so "1|1" gives 2.
void VornUtils::SetUILabelArabic(quarl::UILabel* label, std::string_view types) {
  if (!label) return;
  int32_t sum = 0;
  size_t start = 0;
  // The <= lets an empty text, or the end after a trailing bar, pass as one empty part, which adds
  // nothing.
  while (start <= types.size()) {
    const size_t bar = types.find('|', start);
    const std::string_view part = types.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A part counts only if the whole of it is a number in range, so "4a" or " 4" is skipped and
    // the other parts still count.
    if (error == std::errc{} && end == part.data() + part.size() && !part.empty()) sum += value;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Written even when no part was valid, which sets the option to 0.
  label->arabicOption = sum;
}

}  // namespace vorn
