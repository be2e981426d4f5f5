#pragma once
// Script API of the waits: the class "VornCo" with IsWaitCoroutine,
// WaitForTime, WaitForFrame, WaitForEndOfFrame, WaitForFixedUpdate and
// StopWait. A wait started from Lua owns its function's reference: it is
// released when the wait fires, is replaced or stopped, or the scheduler
// resets. Also makes the scripts' end-of-frame function the scheduler's
// hook. Call once for every new state.

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornCoApi(lbind::State& state);

}  // namespace vorn
