#include "ui/ui_resource_objects.h"

#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// The engine's slot for the source; holds the default until one is set.
struct Slot {
  std::shared_ptr<UiResourceObjects> source = std::make_shared<UiResourceObjects>();
};

}  // namespace

kiln::GameObject* UiResourceObjects::AddGameObject(kiln::Transform* /*parent*/, std::string_view path) {
  VornLog::Warning("UiResourceObjects", fmt::format("no resource cache to make {}", path));
  return nullptr;
}

UiResourceObjects& UiResourceObjects::Of(kiln::Engine& engine) { return *engine.instances().GetOrCreate<Slot>().source; }

void UiResourceObjects::Set(kiln::Engine& engine, std::shared_ptr<UiResourceObjects> source) {
  engine.instances().GetOrCreate<Slot>().source = source ? std::move(source) : std::make_shared<UiResourceObjects>();
}

}  // namespace vorn
