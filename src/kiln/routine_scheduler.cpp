/*
 * Drives coroutines step by step for their owners. Start wraps a routine in a task and steps it at
 * once; a co_await on a wait parks the innermost coroutine with the wait scheduler, whose callback
 * calls Step again. When the root is done or a stop was asked for, Finish takes the task out of
 * the map and logs an escaped exception. Callbacks carry an id instead of a pointer, so one that
 * comes after the task is gone finds nothing.
 */
#include "kiln/routine_scheduler.h"

#include <vector>

#include <fmt/format.h>

#include "kiln/behaviour.h"
#include "kiln/debug.h"

namespace kiln {

// The child joins the parent's task and becomes its current coroutine, so a wait inside the child
// parks the child. Returning its handle starts it at once, without nesting another resume call on
// the stack.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = handle_.promise();
  child.task = parent.promise().task;
  child.parent = parent;
  child.task->current_ = handle_;
  return handle_;
}

// Rethrows inside the awaiting routine, which may catch it; uncaught, it climbs parent by parent
// to the root, where Finish logs it.
void Routine::await_resume() {
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    p.task->current_ = p.parent;
    return p.parent;
  }
  // The root has no parent: control goes back to Step, and the frame stays suspended so that
  // done() and the stored exception can still be read.
  return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  task->scheduler_->Park(*task, h, std::move(wait));
}

RoutineTask::RoutineTask(uint64_t id, Behaviour& owner, Routine root)
    : id_(id), owner_(&owner), root_(std::move(root)) {
  root_.handle_.promise().task = this;
  current_ = root_.handle_;
}

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed with their tasks; nothing is resumed any more.
  tasks_.clear();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (routine.done()) return {};
  uint64_t id = next_id_++;
  auto task = std::make_unique<RoutineTask>(id, owner, std::move(routine));
  task->scheduler_ = this;
  tasks_.emplace(id, std::move(task));
  // Counted before the first step, because a routine without waits finishes inside Step, which
  // lowers the count again. The handle returned is then already stale.
  ++owner.routine_count_;
  Step(id);
  return RoutineHandle{id};
}

void RoutineScheduler::Park(RoutineTask& task, std::coroutine_handle<> at, Wait wait) {
  task.current_ = at;
  // Registering no wait lets Step finish the task as soon as resume returns. It also keeps the
  // next lines from using owner_, which StopAll may have set to null.
  if (task.stop_requested_) return;
  uint64_t id = task.id_;
  task.pending_ = waits_.Add(*task.owner_, std::move(wait), [this, id] { Step(id); });
}

void RoutineScheduler::Step(uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  RoutineTask& task = *it->second;  // stable: tasks are heap-allocated
  if (!task.stop_requested_) {
    task.running_ = true;
    task.current_.resume();
    task.running_ = false;
  }
  if (task.stop_requested_ || task.root_.done()) Finish(id);
}

void RoutineScheduler::Finish(uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  // Taken out of the map before logging and frame destruction, so code run by either finds the id
  // already gone.
  std::unique_ptr<RoutineTask> task = std::move(it->second);
  tasks_.erase(it);
  task->pending_.Cancel();
  if (task->owner_) --task->owner_->routine_count_;
  auto& promise = task->root_.handle_.promise();
  if (promise.exception) {
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& e) {
      debug_.LogError(fmt::format("routine stopped by an exception: {}", e.what()));
    } catch (...) {
      debug_.LogError("routine stopped by an unknown exception");
    }
  }
  // Destroying the task destroys the coroutine frames (and nested ones).
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto it = tasks_.find(handle.id);
  if (it == tasks_.end()) return;
  RoutineTask& task = *it->second;
  task.stop_requested_ = true;
  task.pending_.Cancel();
  // A running routine goes on to its next suspension, then Step finishes it.
  if (!task.running_) Finish(handle.id);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  if (owner.routine_count_ <= 0) return;
  // Ids are collected first because Stop erases from tasks_, which would break a walk over the
  // map.
  std::vector<uint64_t> ids;
  for (auto& [id, task] : tasks_)
    if (task->owner_ == &owner) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) continue;
    RoutineTask& task = *it->second;
    if (task.running_) {
      // Detach now: the owner may be freed before the routine suspends.
      --task.owner_->routine_count_;
      task.owner_ = nullptr;
    }
    Stop(RoutineHandle{id});
  }
}

}  // namespace kiln
