#include "res/cached_sprite_fill.h"

#include <exception>
#include <memory>
#include <typeinfo>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "res/abstract_loaded.h"
#include "res/asset_loaders.h"
#include "res/loaded_pools.h"
#include "res/loaded_targets.h"
#include "res/loader_registry.h"
#include "res/ui_loadeds.h"

namespace vorn {

bool FillSpriteFromCache(quarl::UISprite* widget, std::string_view path, const std::string& spriteName) {
  if (!widget || !widget->alive()) return false;
  LoaderRegistry& registry = LoaderRegistry::Current();
  const std::shared_ptr<AbstractLoader>* cached =
      registry.FindEntry(AbstractLoader::Pool::Cache, typeid(AssetLoader), typeid(kiln::GameObject), path);
  if (!cached || !(*cached)->IsCompleted()) return false;
  // The class is final: its exact type is the whole test.
  kiln::Object* result = (*cached)->ResultObject().object();
  if (!result || typeid(*result) != typeid(kiln::GameObject)) return false;
  auto* prefab = static_cast<kiln::GameObject*>(result);
  // The record the request would take; a dirty one would not apply.
  const AbstractLoaded* record = LoadedPools::Current().NextFree(typeid(UISpriteLoaded));
  if (!record || record->isDirty) return false;

  // Held like the loader's own pass holds it: a step below may give back
  // the last other reference.
  const std::shared_ptr<AbstractLoader> loader = *cached;
  loader->Retain();
  registry.Revive(*loader);
  loader->UseDownloadGroup = false;
  registry.owners().Supersede(*widget, typeid(UISpriteLoaded), registry.engine().time().timeAsDouble());
  try {
    LoadedTargets::Current().RegisterOnWidget(*widget, loader);
    widget->set_atlas(prefab->GetComponent<quarl::UIAtlas>());
    widget->set_spriteName(spriteName);
  } catch (const std::exception& e) {
    VornLog::LogException(loader->ClassName(), e);
  }
  return true;
}

}  // namespace vorn
