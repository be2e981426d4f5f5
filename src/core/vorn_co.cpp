#include "core/vorn_co.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/string_mapping_data.h"
#include "core/vorn_scheduler.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

enum class WaitKind { Time, Frames, EndOfFrame, PhysicsStep };

struct WaitRequest {
  WaitKind kind = WaitKind::Frames;
  float seconds = 0;
  int frames = 0;
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The pending named waits of one engine. `id` tells a wait from a later one
// of the same name, so an old routine never removes its successor's entry.
struct PendingWaits {
  struct Entry {
    uint64_t id = 0;
    kiln::RoutineHandle routine;  // empty while the first step runs
  };
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> by_name;
  uint64_t next_id = 1;

  void Forget(const std::string& name, uint64_t id) {
    auto it = by_name.find(name);
    if (it != by_name.end() && it->second.id == id) by_name.erase(it);
  }
};

PendingWaits& PendingOf(kiln::Engine& engine) { return engine.instances().GetOrCreate<PendingWaits>(); }

// The routine owns the callback and the name: stopping it destroys both.
kiln::Routine RunWait(PendingWaits& pending, WaitRequest request, VornCo::Callback callback,
                      std::string name, uint64_t id) {
  switch (request.kind) {
    case WaitKind::Time: co_await kiln::WaitForSeconds(request.seconds); break;
    case WaitKind::Frames:
      for (int left = request.frames; left > 0; --left) co_await kiln::NextFrame();
      break;
    case WaitKind::EndOfFrame: co_await kiln::WaitForEndOfFrame(); break;
    case WaitKind::PhysicsStep: co_await kiln::WaitForFixedUpdate(); break;
  }
  // Before the callback, so that it may wait again under the same name.
  if (!name.empty()) pending.Forget(name, id);
  callback();
}

void StopNamed(PendingWaits& pending, kiln::Engine& engine, std::string_view name) {
  auto it = pending.by_name.find(name);
  if (it == pending.by_name.end()) return;
  kiln::RoutineHandle routine = it->second.routine;
  pending.by_name.erase(it);
  engine.routines().Stop(routine);
}

void Launch(WaitRequest request, VornCo::Callback callback, std::string_view name_view) {
  VornScheduler* scheduler = VornScheduler::Instance();
  if (!scheduler) return;
  kiln::Engine& engine = scheduler->engine();
  PendingWaits& pending = PendingOf(engine);
  // Own the name first: it may be a view into the string table, which the
  // old wait's callback may empty when it is released.
  std::string name(name_view);
  if (!name.empty()) StopNamed(pending, engine, name);
  const uint64_t id = pending.next_id++;
  if (!name.empty()) pending.by_name[name] = {id, {}};
  kiln::RoutineHandle routine =
      scheduler->StartRoutine(RunWait(pending, request, std::move(callback), name, id));
  if (name.empty()) return;
  auto it = pending.by_name.find(name);
  if (it == pending.by_name.end() || it->second.id != id) return;  // fired (and maybe renamed) already
  if (routine && engine.routines().IsRunning(routine)) it->second.routine = routine;
  else pending.by_name.erase(it);  // the scheduler could not run it
}

}  // namespace

void VornCo::WaitForTime(float seconds, Callback callback, std::string_view name) {
  if (std::isnan(seconds)) throw std::invalid_argument("WaitForTime: seconds is not a number");
  Launch({WaitKind::Time, seconds, 0}, std::move(callback), name);
}

void VornCo::WaitForFrame(int frameCount, Callback callback, std::string_view name) {
  Launch({WaitKind::Frames, 0, frameCount}, std::move(callback), name);
}

void VornCo::WaitForEndOfFrame(Callback callback, std::string_view name) {
  Launch({WaitKind::EndOfFrame, 0, 0}, std::move(callback), name);
}

void VornCo::WaitForEndOfFrame(Callback callback, int name_id) {
  WaitForEndOfFrame(std::move(callback), StringMappingData::GetLuaCacheString(name_id));
}

void VornCo::WaitForFixedUpdate(Callback callback, std::string_view name) {
  Launch({WaitKind::PhysicsStep, 0, 0}, std::move(callback), name);
}

bool VornCo::IsWaitCoroutine(std::string_view name) {
  kiln::Engine* engine = kiln::Engine::Current();
  auto* pending = engine ? engine->instances().Get<PendingWaits>() : nullptr;
  if (!pending) return false;
  auto it = pending->by_name.find(name);
  if (it == pending->by_name.end()) return false;
  // A routine that died with its scheduler is not pending any more.
  const kiln::RoutineHandle routine = it->second.routine;
  return !routine || engine->routines().IsRunning(routine);
}

void VornCo::StopWait(std::string_view name) {
  VornScheduler* scheduler = VornScheduler::Instance();
  if (!scheduler || name.empty()) return;
  StopNamed(PendingOf(scheduler->engine()), scheduler->engine(), name);
}

void VornCo::StopWait(int name_id) { StopWait(StringMappingData::GetLuaCacheString(name_id)); }

void VornCo::Reset() {
  if (kiln::Engine* engine = kiln::Engine::Current()) PendingOf(*engine).by_name.clear();
}

}  // namespace vorn
