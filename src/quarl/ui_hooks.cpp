/*
 * Keeps one slot per engine, made on first use, that owns the hooks and, separately, the keyboard
 * provider, so either can be replaced without losing the other.
 */
#include "quarl/ui_hooks.h"

#include "kiln/engine.h"

namespace quarl {
namespace {

// Per engine, main thread.
struct HookSlot {
  std::unique_ptr<UIHooks> hooks = std::make_unique<UIHooks>();
  std::unique_ptr<KeyboardProvider> keyboard;
};

}  // namespace

UIKeyboard* UIHooks::OpenKeyboard(const KeyboardRequest& request) {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return nullptr;
  // Reached only through the default hook; an override that does not call it bypasses the
  // provider.
  const auto& provider = engine->instances().GetOrCreate<HookSlot>().keyboard;
  return provider ? provider->Open(request) : nullptr;
}

void SetKeyboardProvider(kiln::Engine& engine, std::unique_ptr<KeyboardProvider> provider) {
  engine.instances().GetOrCreate<HookSlot>().keyboard = std::move(provider);
}

UIHooks& Hooks(kiln::Engine& engine) { return *engine.instances().GetOrCreate<HookSlot>().hooks; }

void SetHooks(kiln::Engine& engine, std::unique_ptr<UIHooks> hooks) {
  // Null brings back the do-nothing set, so Hooks() can dereference without a check.
  engine.instances().GetOrCreate<HookSlot>().hooks = hooks ? std::move(hooks) : std::make_unique<UIHooks>();
}

}  // namespace quarl
