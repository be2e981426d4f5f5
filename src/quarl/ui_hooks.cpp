#include "quarl/ui_hooks.h"

#include "kiln/engine.h"

namespace quarl {
namespace {

// Per engine, main thread.
struct HookSlot {
  std::unique_ptr<UIHooks> hooks = std::make_unique<UIHooks>();
};

}  // namespace

UIHooks& Hooks(kiln::Engine& engine) { return *engine.instances().GetOrCreate<HookSlot>().hooks; }

void SetHooks(kiln::Engine& engine, std::unique_ptr<UIHooks> hooks) {
  engine.instances().GetOrCreate<HookSlot>().hooks = hooks ? std::move(hooks) : std::make_unique<UIHooks>();
}

}  // namespace quarl
