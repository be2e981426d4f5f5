/*
 * Keeps the current activity behind a mutex, in an object stored among the engine's instances.
 */
#include "ext/native/player_class.h"

#include <string>

#include "kiln/engine.h"

namespace ext::native {

PlayerClass::PlayerClass(kiln::Engine& engine)
    : current_(std::make_shared<Activity>(engine, std::string(kBridgeObject))) {}

PlayerClass& PlayerClass::Of(kiln::Engine& engine) {
  return engine.instances().GetOrCreate<PlayerClass>(engine);
}

std::shared_ptr<Activity> PlayerClass::currentActivity() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock and keeps the activity alive if another thread replaces it.
  return current_;
}

void PlayerClass::set_currentActivity(std::shared_ptr<Activity> activity) {
  std::lock_guard lock(mutex_);
  current_ = std::move(activity);
}

}  // namespace ext::native
