/*
 * Runs the scripts' end-of-frame function: Call uses the cached reference while it is alive, and
 * otherwise drops it and looks the function up again by name.
 */
#include "core/wrap_vorn_scheduler_hook.h"

#include <memory>

#include "lbind/lbind.h"

namespace vorn {

void LuaVornSchedulerHook::Call() {
  if (!function_.alive()) {
    function_.Release();
    lbind::State* state = state_.state();
    if (!state) return;
    function_ = state->FindFunction(kFunctionName);
    if (!function_.alive()) return;
  }
  function_.Call();
}

void InstallLuaVornSchedulerHook(lbind::State& state) {
  VornScheduler::SetEndOfFrameHook(std::make_unique<LuaVornSchedulerHook>(state.handle()));
}

}  // namespace vorn
