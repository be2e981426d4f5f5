/*
 * Passes the follow-up steps of a finished record to the handler of the current engine. Each
 * engine's slot holds an installed handler, if any, and a plain LoadedTargets that only logs, so
 * Current has an object to return in either case.
 */
#include "res/loaded_targets.h"

#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "quarl/ui_widget.h"
#include "res/abstract_loader.h"

namespace vorn {
namespace {

struct InstalledTargets {
  std::unique_ptr<LoadedTargets> installed;
  LoadedTargets fallback;
};

InstalledTargets& Slot() { return kiln::CurrentEngine().instances().GetOrCreate<InstalledTargets>(); }

void Missing(const char* step) { VornLog::Warning("LoadedTargets", "{0} is not provided; nothing was done", step); }

}  // namespace

void LoadedTargets::Register(kiln::GameObject&, const std::shared_ptr<AbstractLoader>&) {
  Missing("ReleaseOnDestroy.Register");
}
// Goes through the virtual Register, so a subclass overriding only that one handles widgets too.
void LoadedTargets::RegisterOnWidget(quarl::UIWidget& widget, const std::shared_ptr<AbstractLoader>& loader) {
  Register(widget.gameObject(), loader);
}
void LoadedTargets::RemoveLoadingSprite(quarl::UIWidget&) { Missing("ResCache.RemoveLoadingSprite"); }
void LoadedTargets::AddChild(kiln::GameObject&, kiln::GameObject&) { Missing("ResCache.AddChild"); }

LoadedTargets& LoadedTargets::Current() {
  InstalledTargets& slot = Slot();
  return slot.installed ? *slot.installed : slot.fallback;
}

// Destroys the handler installed before, so a reference obtained from Current must not be kept
// across this call. Null brings the logging fallback back.
void LoadedTargets::Install(std::unique_ptr<LoadedTargets> targets) { Slot().installed = std::move(targets); }

bool KeepOnHolder(kiln::GameObject* holder, const std::shared_ptr<AbstractLoader>& loader) {
  if (!holder) {
    loader->Release();
    return false;
  }
  LoadedTargets::Current().Register(*holder, loader);
  return true;
}

}  // namespace vorn
