#pragma once
// VornScheduler: the component on the start-up scene that hosts every wait
// routine of VornCo and, at the end of every frame in which it updated,
// calls the scripts' end-of-frame hook. Not visible to scripts. One per
// engine (Instance()); main thread only.

#include <memory>

#include "kiln/behaviour.h"
#include "kiln/routine.h"

namespace vorn {

// The scripts' end-of-frame function, as the Lua host provides it.
class EndOfFrameHook {
 public:
  virtual ~EndOfFrameHook() = default;
  // After rendering, once per frame.
  virtual void Call() = 0;
  // Drops whatever was cached, so the next Call looks the function up again.
  virtual void Forget() = 0;
};

class VornScheduler : public kiln::Behaviour {
 public:
  // The scheduler of the current engine, or null before one is created.
  static VornScheduler* Instance();
  // Installs the end-of-frame hook of the current engine (kept across
  // schedulers; null removes it). Without one nothing is called.
  static void SetEndOfFrameHook(std::unique_ptr<EndOfFrameHook> hook);
  static EndOfFrameHook* GetEndOfFrameHook();

  // Stops every routine on the scheduler (all pending waits, which never
  // fire, and the current end-of-frame routine) and forgets the cached
  // end-of-frame function.
  void Reset();
  void Run() {}

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  kiln::Routine EndOfFrameLoop();

  kiln::RoutineHandle end_of_frame_;
  int updated_frame_ = -1;  // frame of the last Update
};

}  // namespace vorn
