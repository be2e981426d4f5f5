#pragma once
// The engine's player class on the phone: it holds the running activity in
// its static field `currentActivity`. Here one per engine, made on first use
// with an activity that answers the scene object named `kBridgeObject`.

#include <memory>
#include <mutex>
#include <string_view>

#include "ext/native/activity.h"

namespace kiln {
class Engine;
}

namespace ext::native {

// The scene object the native layer addresses its replies to; the start-up
// scene gives the bridge's object this name.
inline constexpr std::string_view kBridgeObject = "VornSDK";

class PlayerClass {
 public:
  explicit PlayerClass(kiln::Engine& engine);

  // The engine's player class (made on first use, gone with the engine).
  static PlayerClass& Of(kiln::Engine& engine);

  // Any thread. Null once cleared (no activity is running).
  std::shared_ptr<Activity> currentActivity() const;
  void set_currentActivity(std::shared_ptr<Activity> activity);

 private:
  mutable std::mutex mutex_;  // guards current_
  std::shared_ptr<Activity> current_;
};

}  // namespace ext::native
