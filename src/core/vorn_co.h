#pragma once
// VornCo: waits that run a callback after scaled game seconds, after a
// number of rendered frames, at the end of the frame (after rendering) or
// after the next physics step.
//
// Every wait is a routine on the scheduler (VornScheduler); without one the
// wait is dropped and its callback never runs. The first step runs inside
// the call, so a wait of 0 frames fires before the call returns. A named
// wait replaces the pending one of the same name (which never fires) and can
// be queried and stopped; "" means unnamed. The name is forgotten before
// the callback runs, so a callback may start a new wait under its own name.
//
// A wait owns its callback: a replaced, stopped or reset wait destroys it at
// once, releasing whatever it held (a Lua function reference, say).
// Names belong to the current engine. Main thread only.

#include <string_view>

#include "core/vorn_co_callback.h"

namespace vorn {

class VornCo {
 public:
  using Callback = VornCoCallback;

  // Throws std::invalid_argument for a NaN time (it would never fire).
  static void WaitForTime(float seconds, Callback callback, std::string_view name = {});
  static void WaitForFrame(int frameCount, Callback callback, std::string_view name = {});
  static void WaitForEndOfFrame(Callback callback, std::string_view name = {});
  // The name is string `name_id` of the string mapping table.
  static void WaitForEndOfFrame(Callback callback, int name_id);
  static void WaitForFixedUpdate(Callback callback, std::string_view name = {});

  static bool IsWaitCoroutine(std::string_view name);
  static void StopWait(std::string_view name);
  static void StopWait(int name_id);

  // Forgets every name; the routines themselves are stopped by the
  // scheduler's Reset, which runs first.
  static void Reset();
};

}  // namespace vorn
