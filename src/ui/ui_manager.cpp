/*
 * Opens screens from templates and keeps a list of them per engine, by name. InitUIComponent asks
 * Registered for an open screen first; if there is none, MakeInstance places the template,
 * Register lists it and AfterOpen prepares the draw call shaders. Both ways of closing take
 * entries off the list before they touch the screens, so code run by a closing screen can open or
 * close others.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/string_mapping_data.h"
#include "core/vorn_app.h"
#include "core/vorn_core.h"
#include "core/vorn_log.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_root.h"
#include "ui/ui_draw_call_shaders.h"
#include "ui/ui_resource_objects.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "UIManager";

// Open screens in the order they were opened (CloseAll keeps it).
struct ScreenRegistry {
  struct Entry {
    std::string name;
    kiln::Ref<UIBase> screen;
  };
  std::vector<Entry> entries;

  std::vector<Entry>::iterator Find(std::string_view name) {
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  }
};

ScreenRegistry& Screens() { return kiln::CurrentEngine().instances().GetOrCreate<ScreenRegistry>(); }

}  // namespace

// The reference empties when the screen's object is gone, so the stale entry is dropped here and
// the name can be opened anew.
UIBase* UIManager::Registered(std::string_view ui) {
  ScreenRegistry& screens = Screens();
  const auto it = screens.Find(ui);
  if (it == screens.entries.end()) return nullptr;
  if (UIBase* screen = it->screen.get()) return screen;
  screens.entries.erase(it);
  return nullptr;
}

// Tells two failures apart: without a root both pointers are null and the opener stops, while a
// template that cannot be made still gives the parent, so AfterOpen runs.
UIManager::Made UIManager::MakeInstance(std::string_view ui) {
  VornCore* core = VornCore::Instance();
  quarl::UIRoot* root = core ? core->loadingUIRoot() : nullptr;
  if (!root) {
    VornLog::Error(kTag, fmt::format("no loading UI root: {} is not opened", ui));
    return {};
  }
  const bool pc = VornApp::IsPcHorizontal();
  const bool loading = ui == kLoading;
  kiln::Transform& parent = root->transform();
  // The desktop loading screen changes its template alone; it is still registered as "ui_loading",
  // so lookups by that name find it.
  const std::string path = std::string(kTemplateFolder).append(pc && loading ? kPcLoadingTemplate : ui);
  kiln::GameObject* instance = UiResourceObjects::Of(kiln::CurrentEngine()).AddGameObject(&parent, path);
  if (!instance) return {&parent, nullptr};
  kiln::Transform& at = instance->transform();
  kiln::Vector3 position = at.localPosition();
  // x and y stay as authored; the depth is the same for each screen.
  position.z = kZ;
  at.set_localPosition(position);
  if (pc) at.set_localScale({kPcScale, kPcScale, kPcScale});
  // The desktop loading screen alone keeps its authored size.
  if (!(pc && loading)) {
    // The panel reaches 5 units past its parent on all four sides: -5 at the left and bottom
    // edges, +5 at the right and top.
    if (auto* panel = instance->GetComponent<quarl::UIPanel>())
      panel->SetAnchor(&parent, 0, -kPanelMargin, 0, -kPanelMargin, 1, kPanelMargin, 1, kPanelMargin);
  }
  return {&parent, instance};
}

void UIManager::Register(std::string_view ui, UIBase& screen) {
  screen.UIName = std::string(ui);
  // Adds without looking for a duplicate; the one-per-name rule rests on the opener asking
  // Registered first.
  Screens().entries.push_back({std::string(ui), kiln::Ref<UIBase>(&screen)});
}

void UIManager::AfterOpen(kiln::Transform& parent) { UIDrawCallShaders::Init(&parent); }

kiln::GameObject* UIManager::OpenUIComponent(std::string_view ui) {
  UIBase* screen = InitUIComponent<UIBase>(ui);
  return screen ? &screen->gameObject() : nullptr;
}

UIBase* UIManager::GetUIComponent(std::string_view ui) { return Registered(ui); }

bool UIManager::IsOpen(std::string_view ui) { return Registered(ui) != nullptr; }

bool UIManager::IsOpen(int32_t id) { return IsOpen(StringMappingData::GetLuaCacheString(id)); }

void UIManager::Close(std::string_view ui, bool esc) {
  ScreenRegistry& screens = Screens();
  const auto it = screens.Find(ui);
  if (it == screens.entries.end()) return;
  // Moved out and erased before OnClose, which may change the list and make the iterator invalid.
  // During OnClose the name already counts as closed and can be opened again.
  kiln::Ref<UIBase> screen = std::move(it->screen);
  screens.entries.erase(it);
  if (esc && screen) screen->OnClose();
  // Tested again, since OnClose may have ended the screen itself.
  if (screen) screen->Dispose();
}

// Disposes of the screens without calling OnClose, unlike Close with `esc`.
void UIManager::CloseAll() {
  // Taken out first: what a closing screen opens stays registered.
  std::vector<ScreenRegistry::Entry> closing = std::exchange(Screens().entries, {});
  for (auto& entry : closing)
    if (UIBase* screen = entry.screen.get()) screen->Dispose();
}

}  // namespace vorn
