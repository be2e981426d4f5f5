#pragma once
// The watchdog's ear for the application's pause events, which the engine
// delivers to behaviours only. KilnThreadDetect puts one on an object of
// its own, kept across scene loads, when it first starts. Main thread.

#include "kiln/behaviour.h"

namespace kiln {
class Engine;
}

namespace vorn {

class ThreadDetectPauseListener : public kiln::Behaviour {
 public:
  static constexpr const char* kObjectName = "KilnThreadDetect";

  // Makes the engine's listener, with its object, when it has none.
  static void EnsureOn(kiln::Engine& engine);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace vorn
