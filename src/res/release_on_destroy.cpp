#include "res/release_on_destroy.h"

#include <utility>

#include "kiln/engine.h"
#include "quarl/ui_widget.h"
#include "res/abstract_loader.h"

namespace vorn {
namespace {

using LoaderTable = std::unordered_map<uint32_t, std::shared_ptr<AbstractLoader>>;

// The widgets' tables of the current engine, by the widget's instance id:
// a destroyed widget's entry is removed by its destroy hook, so an id is
// never met again while its entry stands.
struct UILoaders {
  std::unordered_map<int32_t, LoaderTable> tables;
  // Counts the times every table was forgotten, so no mark of before holds.
  uint32_t generation = 1;
};

UILoaders& Tables() { return kiln::CurrentEngine().instances().GetOrCreate<UILoaders>(); }

// A widget's mark: the loader it was last given, in this generation of the
// tables of its own engine.
uint64_t Mark(const UILoaders& all, const AbstractLoader& loader) {
  return (static_cast<uint64_t>(all.generation) << 32) | loader.UID();
}

bool OfCurrentEngine(const quarl::UIWidget& widget) { return &widget.engine() == &kiln::CurrentEngine(); }

}  // namespace

bool ReleaseOnDestroy::TryRegisterUIWidget(kiln::GameObject& go, const std::shared_ptr<AbstractLoader>& loader) {
  auto* widget = go.GetComponent<quarl::UIWidget>();
  if (!widget) return false;
  RegisterUIWidget(widget, loader);
  // The first widget of its object stays the first (components are only
  // appended), so requests for it keep coming to this table.
  if (loader && OfCurrentEngine(*widget)) widget->set_clientMark(Mark(Tables(), *loader));
  return true;
}

bool ReleaseOnDestroy::KeepsAlready(const quarl::UIWidget& widget, const AbstractLoader& loader) {
  const uint64_t mark = widget.clientMark();
  return mark != 0 && OfCurrentEngine(widget) && mark == Mark(Tables(), loader);
}

void ReleaseOnDestroy::RegisterUIWidget(quarl::UIWidget* ui, const std::shared_ptr<AbstractLoader>& loader) {
  if (!ui || !loader) return;
  LoaderTable& table = Tables().tables[ui->GetInstanceID()];
  // The widget already keeps a reference of this loader.
  if (!table.try_emplace(loader->UID(), loader).second) loader->Release();
}

void ReleaseOnDestroy::OnDestroyUIWidget(quarl::UIWidget& ui) {
  ui.set_clientMark(0);
  UILoaders& all = Tables();
  auto it = all.tables.find(ui.GetInstanceID());
  if (it == all.tables.end()) return;
  // Out of the map first: a release may dispose of a loader whose result
  // another widget's destruction is tearing down.
  LoaderTable table = std::move(it->second);
  all.tables.erase(it);
  for (auto& [uid, loader] : table) loader->Release();
}

void ReleaseOnDestroy::ClearAll() {
  UILoaders& all = Tables();
  all.tables.clear();
  ++all.generation;
}

size_t ReleaseOnDestroy::UIWidgetLoaderCount(const quarl::UIWidget& ui) {
  const UILoaders& all = Tables();
  auto it = all.tables.find(ui.GetInstanceID());
  return it == all.tables.end() ? 0 : it->second.size();
}

void ReleaseOnDestroy::UnCache(const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) loader->Release();
}

void CacheNoClear::Register(const std::shared_ptr<AbstractLoader>& loader) {
  if (!loader) return;
  auto [it, added] = loaders_.try_emplace(loader->UID(), loader);
  if (!added) UnCache(it->second);
  Cache(loader);
}

void CacheNoClear::Clear() {
  LoaderTable held = std::move(loaders_);
  loaders_.clear();
  for (auto& [uid, loader] : held) UnCache(loader);
}

}  // namespace vorn
