#pragma once
// A component with a lifecycle: the engine calls the virtual hooks below in
// its frame order (see Engine). Override only the hooks you need; the base
// versions of FixedUpdate, Update and LateUpdate mark the phase as unused so
// the engine stops calling it, which is why overrides must not call them.

#include <array>
#include <cstdint>

#include "kiln/component.h"
#include "kiln/routine.h"

namespace kiln {

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return active_enabled_; }

  // Runs the first step at once. Fails (logged, empty handle) when the
  // object is inactive, as routines cannot run on inactive objects.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Not overridden: the frame loop stops calling it after the first time.
  // Out of line, so the loop's call stays one plain virtual call instead of
  // a guess at these bodies tested before every call.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // A renderer of the object became visible to some camera / invisible to all.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

 private:
  friend class Engine;
  friend class RoutineScheduler;
  friend class FramePhaseList;
  friend class Visibility;
  static constexpr uint8_t kFixedUpdatePhase = 1;
  static constexpr uint8_t kUpdatePhase = 2;
  static constexpr uint8_t kLateUpdatePhase = 4;
  void MarkPhaseUnused(uint8_t phase_bit);

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool active_enabled_ = false;
  uint8_t unused_phases_ = 0;
  int routine_count_ = 0;
  std::array<int32_t, 3> phase_slots_{-1, -1, -1};  // index in each phase list
};

}  // namespace kiln
