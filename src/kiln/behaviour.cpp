/*
 * Passes a behaviour's requests on to its engine, which owns the enabling, the routines and the
 * phase lists.
 */
#include "kiln/behaviour.h"

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {

Transform& Component::transform() const { return game_object_->transform(); }

void Behaviour::set_enabled(bool enabled) { engine().SetBehaviourEnabled(*this, enabled); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // A behaviour that is dead or being destroyed is refused too, with the same message as an
  // inactive object.
  if (!alive() || destroying() || !gameObject().activeInHierarchy()) {
    engine().debug().LogError(
        fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!", gameObject().name()));
    return {};
  }
  return engine().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { engine().routines().StopAll(*this); }

// These bodies run only when a hook isn't overridden. Each drops its own phase bit alone, so an
// unused Update leaves LateUpdate running.
void Behaviour::FixedUpdate() { MarkPhaseUnused(kFixedUpdatePhase); }
void Behaviour::Update() { MarkPhaseUnused(kUpdatePhase); }
void Behaviour::LateUpdate() { MarkPhaseUnused(kLateUpdatePhase); }

void Behaviour::MarkPhaseUnused(uint8_t phase_bit) {
  unused_phases_ |= phase_bit;
  engine().DropUnusedPhase(*this, phase_bit);
}

}  // namespace kiln
