/*
 * Holds references to the three beat tables of one state and calls their Fire method from the
 * engine's frame callbacks, skipping a table whose reference is no longer alive.
 */
#include "lbind/looper.h"

#include "kiln/engine.h"
#include "lbind/lbind.h"

namespace lbind {

void Looper::Run(State& state) {
  // Drops the old refs first, so none stay on a previous state.
  Stop();
  state.Start();
  update_ = state.GetTable("UpdateBeat");
  late_update_ = state.GetTable("LateUpdateBeat");
  fixed_update_ = state.GetTable("FixedUpdateBeat");
}

void Looper::Stop() {
  update_.Release();
  late_update_.Release();
  fixed_update_.Release();
}

bool Looper::running() const { return update_.alive(); }

void Looper::Update() {
  if (!update_.alive()) return;
  const kiln::Time& time = engine().time();
  update_.CallMethod("Fire", time.deltaTime(), time.unscaledDeltaTime());
}

void Looper::LateUpdate() {
  if (late_update_.alive()) late_update_.CallMethod("Fire");
}

void Looper::FixedUpdate() {
  if (fixed_update_.alive()) fixed_update_.CallMethod("Fire", engine().time().fixedDeltaTime());
}

}  // namespace lbind
