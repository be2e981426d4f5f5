/*
 * Connects finished loads and UI events to the resource cache through two adapter classes. One
 * gives records a way to register loader references on their target, remove a loading indicator
 * and attach an instance. The other forwards widget events to the loader and release code and
 * plays UI sounds. InstallResCacheTargets creates both and hands over their ownership.
 */
#include "res/res_cache_targets.h"

#include <memory>

#include "core/service_registry.h"
#include "kiln/engine.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_widget.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"
#include "res/material_loadeds.h"
#include "res/release_on_destroy.h"
#include "res/res_cache.h"
#include "res/ui_loadeds.h"

namespace vorn {
namespace {

class ResCacheTargets : public LoadedTargets {
 public:
  void Register(kiln::GameObject& target, const std::shared_ptr<AbstractLoader>& loader) override {
    ReleaseOnDestroy::Register<CacheNoClear>(target, loader);
  }
  void RegisterOnWidget(quarl::UIWidget& widget, const std::shared_ptr<AbstractLoader>& loader) override {
    // What the registration would do, without looking the table up.
    if (loader && ReleaseOnDestroy::KeepsAlready(widget, *loader)) loader->Release();
    else Register(widget.gameObject(), loader);
  }
  void RemoveLoadingSprite(quarl::UIWidget& widget) override { ResCache::RemoveLoadingSprite(&widget); }
  void AddChild(kiln::GameObject& parent, kiln::GameObject& go) override { ResCache::AddChild(&parent, &go); }
};

// The record class a direct change of each picture kind cancels.
std::type_index RecordOf(quarl::PictureKind kind) {
  switch (kind) {
    case quarl::PictureKind::SpriteName: return typeid(UISpriteLoaded);
    case quarl::PictureKind::MainTexture: return typeid(UITextureLoaded);
    case quarl::PictureKind::Material: return typeid(MaterialLoaded);
  }
  // Reached for a value outside the three kinds; void names no record class.
  return typeid(void);
}

class ResUIHooks : public quarl::UIHooks {
 public:
  void OnPictureSet(quarl::UIWidget& widget, quarl::PictureKind kind) override {
    // The widget's address and the record type together choose what is marked, so setting a sprite
    // name directly targets UISpriteLoaded and not a texture or material request on the same
    // widget.
    AbstractLoader::SetLoadedDirty(&widget, RecordOf(kind));
  }
  void OnWidgetDestroyed(quarl::UIWidget& widget) override { ReleaseOnDestroy::OnDestroyUIWidget(widget); }
  // The pitch is not passed on: click sounds play at the slot's own speed.
  void PlaySound(kiln::AudioClip& clip, float volume, float /*pitch*/) override {
    ServiceRegistry::Instance().sound().PlayQUARLSFX(clip, volume);
  }
};

}  // namespace

// Call this while the intended engine is current, because the hooks are attached to the engine
// that is current at this moment.
void InstallResCacheTargets() {
  LoadedTargets::Install(std::make_unique<ResCacheTargets>());
  quarl::SetHooks(kiln::CurrentEngine(), std::make_unique<ResUIHooks>());
}

}  // namespace vorn
