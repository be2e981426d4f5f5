#pragma once
// Routines: C++20 coroutines owned by a Behaviour and driven by the frame
// loop. A routine's first step runs inside StartRoutine; each `co_await` of a
// wait parks it until the frame loop resumes it. Routines stop (their frames
// are destroyed) when stopped, when their owner is destroyed or deactivated,
// and they never touch the owner afterwards.
//
//   kiln::Routine Blink(Light& l) {
//     for (;;) { l.Toggle(); co_await kiln::WaitForSeconds(0.5); }
//   }
//   behaviour.StartRoutine(Blink(light));
//
// Awaiting another Routine runs it nested; an exception escaping a routine
// ends it and is logged as an error.
//
// GCC 12 may destroy a temporary twice when it is built inside a co_await
// operand: with a predicate that captures an owning value, name the awaiter
// first (`auto ready = kiln::WaitUntil(...); co_await std::move(ready);`).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "kiln/wait.h"

namespace kiln {

class RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }

  // Nested routine: runs in the awaiting routine's task.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  friend class RoutineTask;
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Routine::promise_type {
  RoutineTask* task = nullptr;
  std::coroutine_handle<> parent;
  std::exception_ptr exception;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { exception = std::current_exception(); }
};

// Awaitable for every engine wait.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {Wait::NextFrame()}; }
inline WaitAwaiter WaitForSeconds(double s) { return {Wait::Seconds(s)}; }
inline WaitAwaiter WaitForSecondsRealtime(double s) { return {Wait::RealSeconds(s)}; }
inline WaitAwaiter WaitForEndOfFrame() { return {Wait::EndOfFrame()}; }
inline WaitAwaiter WaitForFixedUpdate() { return {Wait::FixedStep()}; }
inline WaitAwaiter WaitUntil(std::function<bool()> p) { return {Wait::Until(std::move(p))}; }
inline WaitAwaiter WaitWhile(std::function<bool()> p) {
  return {Wait::Until([p = std::move(p)] { return !p(); })};
}
inline WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) { return {Wait::For(std::move(op))}; }

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace kiln
