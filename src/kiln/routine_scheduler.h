/*
 * Declares the task, which owns a root coroutine and remembers where to resume it, and the
 * scheduler that keeps such tasks by id until they finish or are stopped.
 */
#pragma once
// Runs the routines of every Behaviour of one engine.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "kiln/routine.h"
#include "kiln/wait_scheduler.h"

namespace kiln {

class Behaviour;
class Debug;

class RoutineTask {
 public:
  RoutineTask(uint64_t id, Behaviour& owner, Routine root);
  uint64_t id() const { return id_; }
  Behaviour& owner() const { return *owner_; }

 private:
  friend class RoutineScheduler;
  friend struct WaitAwaiter;
  friend class Routine;
  uint64_t id_;
  // Null once StopAll has detached a running routine; owner() must not be called from then on.
  Behaviour* owner_;
  Routine root_;
  // The innermost suspended coroutine: root_ itself, or a routine nested in it.
  std::coroutine_handle<> current_;
  WaitHandle pending_;
  bool running_ = false;
  bool stop_requested_ = false;
  class RoutineScheduler* scheduler_ = nullptr;
};

class RoutineScheduler {
 public:
  RoutineScheduler(WaitScheduler& waits, Debug& debug) : waits_(waits), debug_(debug) {}
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const { return tasks_.count(handle.id) != 0; }
  size_t count() const { return tasks_.size(); }

 private:
  friend struct WaitAwaiter;
  void Park(RoutineTask& task, std::coroutine_handle<> at, Wait wait);
  void Step(uint64_t id);
  void Finish(uint64_t id);

  WaitScheduler& waits_;
  Debug& debug_;
  // Starts at 1 because a RoutineHandle with id 0 means no routine.
  uint64_t next_id_ = 1;
  // Held by pointer since each root promise stores its task's address.
  std::unordered_map<uint64_t, std::unique_ptr<RoutineTask>> tasks_;
};

}  // namespace kiln
