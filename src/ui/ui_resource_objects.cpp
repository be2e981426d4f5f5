#include "ui/ui_resource_objects.h"

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "res/res_cache.h"

namespace vorn {
namespace {

// The engine's slot for the source; holds the default until one is set.
struct Slot {
  std::shared_ptr<UiResourceObjects> source = std::make_shared<UiResourceObjects>();
};

}  // namespace

kiln::GameObject* UiResourceObjects::AddGameObject(kiln::Transform* parent, std::string_view path) {
  // The cache's AddGameObject wants a live parent; with none the object
  // stands alone.
  return parent ? ResCache::AddGameObject(&parent->gameObject(), std::string(path))
                : ResCache::LoadInstanceGameObject(std::string(path));
}

UiResourceObjects& UiResourceObjects::Of(kiln::Engine& engine) { return *engine.instances().GetOrCreate<Slot>().source; }

void UiResourceObjects::Set(kiln::Engine& engine, std::shared_ptr<UiResourceObjects> source) {
  engine.instances().GetOrCreate<Slot>().source = source ? std::move(source) : std::make_shared<UiResourceObjects>();
}

}  // namespace vorn
