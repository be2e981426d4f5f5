/*
 * Applies a loaded material to the record's target and hands the loader's reference to that
 * target's game object. OnLoaded tries go, then uiWidget, then renderer; when none can take the
 * material, it releases the reference instead.
 */
#include "res/material_loadeds.h"

#include "kiln/engine.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void MaterialLoaded::OnLoaded(const std::string&, bool, const LoaderResult& resultObj,
                              const std::shared_ptr<AbstractLoader>& loader) {
  if (!loader) return;
  auto* loaded = dynamic_cast<kiln::Material*>(resultObj.object());
  LoadedTargets& targets = LoadedTargets::Current();
  // isDirty is not checked here, as the copy is only stored in the record and replaces nothing on
  // the object.
  if (kiln::GameObject* holder = go.get(); holder && loaded) {
    material = &holder->engine().CreateObject<kiln::Material>(loaded->name(), *loaded);
    targets.Register(*holder, loader);
  } else if (quarl::UIWidget* widget = uiWidget.get(); widget && loaded && !isDirty) {
    material = loaded;
    widget->set_material(loaded);
    targets.Register(widget->gameObject(), loader);
  } else if (kiln::Renderer* target = renderer.get(); target && loaded && !isDirty) {
    material = loaded;
    target->set_sharedMaterial(loaded);
    targets.Register(target->gameObject(), loader);
  } else {
    loader->Release();
  }
}

kiln::Object* MaterialLoaded::GetOwner() const {
  if (quarl::UIWidget* widget = uiWidget.get()) return widget;
  return renderer.get();
}

// Stale targets must go before reuse: a leftover go would win over a new request's widget.
void MaterialLoaded::Reset() {
  AbstractLoaded::Reset();
  uiWidget.reset();
  renderer.reset();
  go.reset();
  material.reset();
}

}  // namespace vorn
