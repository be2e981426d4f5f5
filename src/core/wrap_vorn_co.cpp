/*
 * Lets scripts start and stop VornCo's waits. The wrappers turn the Lua function into a one-shot
 * native callback and pass it on with the wait's time or frame count and its name or id.
 * Registration then installs the end-of-frame hook for the same state.
 */
#include "core/wrap_vorn_co.h"

#include <string_view>
#include <utility>

#include "core/wrap_vorn_scheduler_hook.h"
#include "core/vorn_co.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

// Calls the function once and lets its reference go right after; a function
// whose state has closed meanwhile is not called.
VornCo::Callback FromLua(lbind::FunctionRef fn) {
  if (fn.empty()) return {};
  return [fn = std::move(fn)]() mutable {
    // Moving the reference into a local ties its release to the end of this run, even if the
    // callback object itself lives on. The lambda is mutable for this move.
    lbind::FunctionRef taken = std::move(fn);
    if (taken.alive()) taken.Call();
  };
}

void WaitForTime(float seconds, lbind::FunctionRef fn, std::string_view name) {
  VornCo::WaitForTime(seconds, FromLua(std::move(fn)), name);
}
void WaitForFrame(int frames, lbind::FunctionRef fn, std::string_view name) {
  VornCo::WaitForFrame(frames, FromLua(std::move(fn)), name);
}
void WaitForEndOfFrame(lbind::FunctionRef fn, std::string_view name) {
  VornCo::WaitForEndOfFrame(FromLua(std::move(fn)), name);
}
// Kept apart from the named form because its key is an integer; scripts see both as
// WaitForEndOfFrame.
void WaitForEndOfFrameById(lbind::FunctionRef fn, int name_id) {
  VornCo::WaitForEndOfFrame(FromLua(std::move(fn)), name_id);
}
void WaitForFixedUpdate(lbind::FunctionRef fn, std::string_view name) {
  VornCo::WaitForFixedUpdate(FromLua(std::move(fn)), name);
}

}  // namespace

void RegisterVornCoApi(lbind::State& state) {
  // A script may leave out the trailing name, which then arrives as an empty view.
  const auto unnamed = lbind::Defaults(std::string_view());
  state.Global()
      .Class<VornCo>("VornCo")
      .Static<&VornCo::IsWaitCoroutine>("IsWaitCoroutine")
      .Static<&WaitForTime>("WaitForTime", unnamed)
      .Static<&WaitForFrame>("WaitForFrame", unnamed)
      .Static<&WaitForEndOfFrame>("WaitForEndOfFrame", unnamed)
      .Static<&WaitForEndOfFrameById>("WaitForEndOfFrame")
      .Static<&WaitForFixedUpdate>("WaitForFixedUpdate", unnamed)
      .Static<static_cast<void (*)(std::string_view)>(&VornCo::StopWait)>("StopWait")
      .Static<static_cast<void (*)(int)>(&VornCo::StopWait)>("StopWait");
  InstallLuaVornSchedulerHook(state);
}

}  // namespace vorn
