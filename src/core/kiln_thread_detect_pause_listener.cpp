/*
 * Keeps one listener per engine, found through the engine's instance registry, and hands its pause
 * events to that engine's watchdog.
 */
#include "core/kiln_thread_detect_pause_listener.h"

#include "core/kiln_thread_detect_watchdog.h"
#include "kiln/engine.h"

namespace vorn {

void ThreadDetectPauseListener::EnsureOn(kiln::Engine& engine) {
  if (engine.instances().Get<ThreadDetectPauseListener>()) return;
  kiln::GameObject& object = engine.CreateGameObject(kObjectName);
  engine.DontDestroyOnLoad(&object);
  object.AddComponent<ThreadDetectPauseListener>();
}

// This binding is what EnsureOn looks up; without it each call would create another object.
void ThreadDetectPauseListener::Awake() { engine().instances().Bind<ThreadDetectPauseListener>(this); }

void ThreadDetectPauseListener::OnDestroy() { engine().instances().Unbind<ThreadDetectPauseListener>(this); }

void ThreadDetectPauseListener::OnApplicationPause(bool paused) {
  ThreadDetectWatchdog::Of(engine()).OnApplicationPause(paused);
}

}  // namespace vorn
