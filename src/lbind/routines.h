#pragma once
// Lua coroutines that wait on the engine's waits and resume on the main
// thread, owned by a host component (they stop when it is destroyed or the
// state closes). Scripts see the table "Routine":
//   local co = Routine.Start(function(a) ... end, a)  -- runs to its first wait
//   Routine.WaitForSeconds(s)       -- scaled game time
//   Routine.WaitForRealSeconds(s)   -- unscaled time
//   Routine.WaitForFrames(n)        -- n frames (n >= 1)
//   Routine.WaitForEndOfFrame()
//   Routine.WaitForFixedUpdate()
//   Routine.Stop(co)                -- a waiting routine never resumes
//   Routine.IsRunning(co)
// The waits work only inside a routine started with Routine.Start; elsewhere
// they raise "Routine waits must run inside Routine.Start". An error inside
// a routine ends it and goes to the error handler (with its traceback).

namespace kiln {
class Behaviour;
}

namespace lbind {

class State;

// Installs the "Routine" table. Waits register on `host`'s engine and die
// with `host`. Installing again switches to the new host.
void InstallRoutines(State& state, kiln::Behaviour& host);
// Routines currently alive (waiting or running).
int RunningRoutineCount(State& state);

}  // namespace lbind
