/*
 * Runs Lua functions as coroutines that pause on engine waits. Starting one creates a thread,
 * keeps it alive through a registry reference, enters it in the runner's map and resumes it at
 * once. Inside it, a wait function registers an engine wait and yields; when the wait is done, its
 * callback looks the thread up again and resumes it. The map entry decides whether a thread may
 * still be resumed, so ending, failing and stopping all come down to removing it.
 */
#include "lbind/routines.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "kiln/behaviour.h"
#include "kiln/engine.h"
#include "lbind/detail/api_record.h"
#include "lbind/lbind.h"

namespace lbind {
namespace {

struct Routine {
  // Registry reference that keeps the collector from freeing the thread while the map holds just a
  // raw pointer to it.
  int thread_ref = LUA_NOREF;
  kiln::WaitHandle wait;
  bool running = false;  // inside lua_resume now
  // Set when Stop hits a routine that is executing; its entry stays until lua_resume returns.
  bool stopped = false;
};

// Per state: the host and every live routine, by coroutine thread.
struct RoutineRunner {
  kiln::Ref<kiln::Behaviour> host;
  StateHandle state;
  std::unordered_map<lua_State*, std::unique_ptr<Routine>> routines;

  ~RoutineRunner() {
    // Runs while the state is still open (State::Close clears extensions first).
    for (auto& [thread, routine] : routines) {
      routine->wait.Cancel();
      if (state.alive()) luaL_unref(state.lua(), LUA_REGISTRYINDEX, routine->thread_ref);
    }
  }

  // Afterwards the collector may free `co`, so callers copy what they need from its stack
  // beforehand. An unknown thread is ignored.
  void Forget(lua_State* co) {
    auto it = routines.find(co);
    if (it == routines.end()) return;
    it->second->wait.Cancel();
    if (state.alive()) luaL_unref(state.lua(), LUA_REGISTRYINDEX, it->second->thread_ref);
    routines.erase(it);
  }
};

RoutineRunner* RunnerOf(lua_State* L) {
  State* state = State::From(L);
  return state ? state->FindExtension<RoutineRunner>() : nullptr;
}

// Resumes `co` with `nargs` values on its stack; cleans up when it ends.
void Resume(State& state, RoutineRunner& runner, lua_State* co, int nargs) {
  auto it = runner.routines.find(co);
  if (it == runner.routines.end()) return;
  // The map owns routines through unique_ptr, so this reference stays valid when the script starts
  // further routines and the map rehashes; the iterator would not.
  Routine& routine = *it->second;
  routine.running = true;
  int status = lua_resume(co, nargs);
  routine.running = false;
  if (status == LUA_YIELD && !routine.stopped) return;
  if (status != 0 && status != LUA_YIELD) {
    // The failed thread's stack still holds the message and the failing frames, so both texts are
    // copied before Forget gives the thread up. The error is reported last, when the entry is
    // already gone.
    std::string message = lua_tostring(co, -1) ? lua_tostring(co, -1) : "error in routine";
    luaL_traceback(state.lua(), co, nullptr, 0);
    std::string traceback = lua_tostring(state.lua(), -1) ? lua_tostring(state.lua(), -1) : "";
    lua_pop(state.lua(), 1);
    runner.Forget(co);
    state.ReportError(message, traceback, ErrorAction::Report);
    return;
  }
  runner.Forget(co);
}

void ScheduleResume(RoutineRunner& runner, lua_State* co, kiln::Wait wait, int frames_left = 0);

// The state may have closed or the routine ended since the wait was added, so `co` serves as a
// mere lookup key until the map confirms it.
void OnWaitDone(const StateHandle& handle, lua_State* co, int frames_left) {
  State* state = handle.state();
  if (!state) return;
  RoutineRunner* runner = state->FindExtension<RoutineRunner>();
  if (!runner || !runner->routines.count(co)) return;
  // WaitForFrames(3) arrives with frames_left 2: the first two frames each add another one-frame
  // wait, with 1 and then 0 left, and the third resumes the routine.
  if (frames_left > 0) return ScheduleResume(*runner, co, kiln::Wait::NextFrame(), frames_left - 1);
  Resume(*state, *runner, co, 0);
}

void ScheduleResume(RoutineRunner& runner, lua_State* co, kiln::Wait wait, int frames_left) {
  kiln::Behaviour* host = runner.host.get();
  if (!host) throw std::runtime_error("the routine host has been destroyed");
  StateHandle handle = runner.state;
  runner.routines.at(co)->wait =
      host->engine().waits().Add(*host, std::move(wait), [handle, co, frames_left] { OnWaitDone(handle, co, frames_left); });
}

// Registers the wait for the running routine `L`, then yields.
int WaitAndYield(lua_State* L, kiln::Wait wait, int frames_left = 0) {
  bool ok = detail::Protect(L, [&] {
    RoutineRunner* runner = RunnerOf(L);
    // Being in the map is not enough: a script that drives a waiting routine with coroutine.resume
    // has an entry, but `running` is false, so its waits are refused too.
    if (!runner || !runner->routines.count(L) || !runner->routines.at(L)->running)
      throw std::runtime_error("Routine waits must run inside Routine.Start");
    ScheduleResume(*runner, L, std::move(wait), frames_left);
    return 1;
  });
  (void)ok;
  // lua_yield may be called only as the return expression of the C function, so it stands outside
  // the lambda. No values are passed in either direction, and a wait returns nothing to the
  // script.
  lua_settop(L, 0);
  return lua_yield(L, 0);
}

double NumberArg(lua_State* L, int index, const char* what) {
  // Checks the type itself because lua_tonumber would also accept a numeric string such as "2".
  if (lua_type(L, index) != LUA_TNUMBER) throw ArgError(index, fmt::format("{} expected, got {}", what, luaL_typename(L, index)));
  return lua_tonumber(L, index);
}

int WaitForSeconds(lua_State* L) {
  double s = 0;
  detail::Protect(L, [&] { s = NumberArg(L, 1, "number"); return 0; });
  return WaitAndYield(L, kiln::Wait::Seconds(s));
}

int WaitForRealSeconds(lua_State* L) {
  double s = 0;
  detail::Protect(L, [&] { s = NumberArg(L, 1, "number"); return 0; });
  return WaitAndYield(L, kiln::Wait::RealSeconds(s));
}

int WaitForFrames(lua_State* L) {
  int n = 1;
  detail::Protect(L, [&] {
    // A missing or nil count means one frame.
    if (!lua_isnoneornil(L, 1)) n = Convert<int>::get(L, 1);
    if (n < 1) throw ArgError(1, "frame count must be at least 1");
    return 0;
  });
  return WaitAndYield(L, kiln::Wait::NextFrame(), n - 1);
}

int WaitForEndOfFrame(lua_State* L) { return WaitAndYield(L, kiln::Wait::EndOfFrame()); }
int WaitForFixedUpdate(lua_State* L) { return WaitAndYield(L, kiln::Wait::FixedStep()); }

int StartRoutine(lua_State* L) {
  return detail::Protect(L, [&] {
    State* state = State::From(L);
    RoutineRunner* runner = RunnerOf(L);
    if (!state || !runner) throw std::runtime_error("routines are not installed");
    if (!runner->host) throw std::runtime_error("the routine host has been destroyed");
    if (lua_type(L, 1) != LUA_TFUNCTION) throw ArgError(1, "function expected, got " + detail::TypeNameAt(L, 1));
    int nargs = lua_gettop(L) - 1;
    lua_State* co = lua_newthread(L);
    auto routine = std::make_unique<Routine>();
    lua_pushvalue(L, -1);
    routine->thread_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // The entry must exist before the first resume, since the waits look their thread up in the
    // map.
    runner->routines.emplace(co, std::move(routine));
    // Function and arguments move to the new thread; the thread stays on L
    // as the result.
    lua_insert(L, 1);
    // For Start(f, a), nargs is 1 and L holds thread, f, a after the insert; the top two values
    // move across, leaving the thread alone on L.
    lua_xmove(L, co, nargs + 1);
    Resume(*state, *runner, co, nargs);
    return 1;
  });
}

int StopRoutine(lua_State* L) {
  return detail::Protect(L, [&] {
    RoutineRunner* runner = RunnerOf(L);
    lua_State* co = lua_tothread(L, 1);
    if (!co) throw ArgError(1, "thread expected, got " + detail::TypeNameAt(L, 1));
    if (!runner) return 0;
    auto it = runner->routines.find(co);
    if (it == runner->routines.end()) return 0;
    // Resume still uses this entry further up the call stack, so it is only marked. The script
    // runs on to its next yield or its end, and Resume then removes it.
    if (it->second->running) {
      it->second->stopped = true;  // cleaned up when it yields or ends
      it->second->wait.Cancel();
    } else {
      runner->Forget(co);
    }
    return 0;
  });
}

// A waiting routine counts as running; a stopped one does not, even while it still executes. A
// value that is no thread gives false instead of an error.
int IsRunning(lua_State* L) {
  RoutineRunner* runner = RunnerOf(L);
  lua_State* co = lua_tothread(L, 1);
  bool running = false;
  if (runner && co) {
    auto it = runner->routines.find(co);
    running = it != runner->routines.end() && !it->second->stopped;
  }
  lua_pushboolean(L, running);
  return 1;
}

}  // namespace

void InstallRoutines(State& state, kiln::Behaviour& host) {
  RoutineRunner& runner = state.Extension<RoutineRunner>();
  runner.host = kiln::Ref<kiln::Behaviour>(&host);
  runner.state = state.handle();
  Module m = state.ModuleAt("Routine");
  m.Raw("Start", &StartRoutine, Module::kAnyResults)
      .Raw("Stop", &StopRoutine, Module::kAnyResults)
      .Raw("IsRunning", &IsRunning, 1);
  // Waits yield, so they are plain C functions outside the checked wrapper.
  lua_State* L = state.lua();
  detail::TopGuard guard(L);
  m.table().Push(L);
  const std::pair<const char*, lua_CFunction> waits[] = {
      {"WaitForSeconds", &WaitForSeconds},       {"WaitForRealSeconds", &WaitForRealSeconds},
      {"WaitForFrames", &WaitForFrames},         {"WaitForEndOfFrame", &WaitForEndOfFrame},
      {"WaitForFixedUpdate", &WaitForFixedUpdate},
  };
  for (const auto& [name, fn] : waits) {
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
    detail::RecordHandWritten(state, m.path(), name, detail::ApiKind::Function, Module::kAnyResults);
  }
}

// Leaves out routines that were stopped but have not yet yielded.
int RunningRoutineCount(State& state) {
  auto* runner = state.FindExtension<RoutineRunner>();
  if (!runner) return 0;
  int n = 0;
  for (const auto& [co, routine] : runner->routines) n += routine->stopped ? 0 : 1;
  return n;
}

}  // namespace lbind
