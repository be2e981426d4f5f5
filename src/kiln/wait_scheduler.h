#pragma once
// Continuations waiting on the frame loop. C++ routines and script
// coroutines both park here; each waiter belongs to an owner object and is
// dropped, never called, once that owner is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kiln/object.h"
#include "kiln/wait.h"

namespace kiln {

class Time;

class WaitHandle {
 public:
  WaitHandle() = default;
  void Cancel();
  bool pending() const;

 private:
  friend class WaitScheduler;
  struct State;
  explicit WaitHandle(std::weak_ptr<State> s) : state_(std::move(s)) {}
  std::weak_ptr<State> state_;
};

class WaitScheduler {
 public:
  explicit WaitScheduler(const Time& time) : time_(time) {}

  // `resume` runs on the main thread once the wait is over and the owner
  // still lives. A wait registered during a phase is never over in that
  // same phase (a frame wait registered in Update resumes next frame).
  WaitHandle Add(const Object& owner, Wait wait, std::function<void()> resume);

  // Frame phases, called by the engine.
  void RunFramePhase();      // after Update
  void RunEndOfFrame();      // after rendering
  void RunFixedStep();       // after each fixed step
  void BeginFrame() { ++frame_; }

  size_t pending_count() const;
  void Clear();

 private:
  using Waiter = WaitHandle::State;
  void RunList(std::vector<std::shared_ptr<Waiter>>& list);
  bool Ready(Waiter& w) const;

  const Time& time_;
  int64_t frame_ = 0;
  std::vector<std::shared_ptr<Waiter>> frame_waiters_;
  std::vector<std::shared_ptr<Waiter>> end_of_frame_waiters_;
  std::vector<std::shared_ptr<Waiter>> fixed_waiters_;
};

struct WaitHandle::State {
  std::weak_ptr<ObjectLife> owner;
  Wait wait;
  std::function<void()> resume;
  int64_t frame = 0;       // frame of registration
  double deadline = 0;     // for Seconds / RealSeconds
  bool cancelled = false;
};

}  // namespace kiln
