#pragma once
// The component that fires the Lua beat events from the engine's frame:
// "UpdateBeat"(deltaTime, unscaledDeltaTime) in Update, "LateUpdateBeat"()
// in LateUpdate and "FixedUpdateBeat"(fixedDeltaTime) in each fixed step.
// Scripts subscribe with `UpdateBeat:Add(fn, self)` / `UpdateBeat:Remove(fn,
// self)`; handlers run in the order added, and one removed during a beat is
// not called afterwards in that beat. Errors go to the state's error handler
// and do not stop the other handlers.

#include <memory>

#include "kiln/behaviour.h"
#include "lbind/refs.h"

namespace lbind {

class State;

class Looper : public kiln::Behaviour {
 public:
  // Starts firing the beats of `state` (State::Start() is run if needed).
  // Running again on another state switches to it.
  void Run(State& state);
  // Releases the three beat events; the component stays.
  void Stop();
  bool running() const;

 protected:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override { Stop(); }

 private:
  TableRef update_;
  TableRef late_update_;
  TableRef fixed_update_;
};

}  // namespace lbind
