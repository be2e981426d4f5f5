#include "core/vorn_scheduler.h"

#include <utility>

#include "kiln/engine.h"

namespace vorn {
namespace {

struct EndOfFrameHookSlot {
  std::unique_ptr<EndOfFrameHook> hook;
};

}  // namespace

VornScheduler* VornScheduler::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<VornScheduler>() : nullptr;
}

void VornScheduler::SetEndOfFrameHook(std::unique_ptr<EndOfFrameHook> hook) {
  kiln::CurrentEngine().instances().GetOrCreate<EndOfFrameHookSlot>().hook = std::move(hook);
}

EndOfFrameHook* VornScheduler::GetEndOfFrameHook() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return nullptr;
  auto* slot = engine->instances().Get<EndOfFrameHookSlot>();
  return slot ? slot->hook.get() : nullptr;
}

void VornScheduler::Awake() {
  engine().instances().Bind<VornScheduler>(this);
}

void VornScheduler::OnDestroy() { engine().instances().Unbind<VornScheduler>(this); }

void VornScheduler::Reset() {
  StopAllRoutines();
  end_of_frame_ = {};
  if (EndOfFrameHook* hook = GetEndOfFrameHook()) hook->Forget();
}

void VornScheduler::Update() {
  updated_frame_ = engine().time().frameCount();
  // One long-lived routine serves every frame instead of a new one each
  // frame; it is restarted here after a Reset or an error ended it.
  if (!engine().routines().IsRunning(end_of_frame_)) end_of_frame_ = StartRoutine(EndOfFrameLoop());
}

kiln::Routine VornScheduler::EndOfFrameLoop() {
  for (;;) {
    co_await kiln::WaitForEndOfFrame();
    // Only frames in which the scheduler updated call the hook.
    if (updated_frame_ != engine().time().frameCount()) continue;
    if (EndOfFrameHook* hook = GetEndOfFrameHook()) hook->Call();
  }
}

}  // namespace vorn
