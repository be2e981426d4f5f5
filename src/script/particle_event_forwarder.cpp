#include "script/particle_event_forwarder.h"

#include "kiln/engine.h"
#include "kiln/particle_system.h"

namespace vorn {

void LuaParticleEvent::set_complete(GameObjectDelegate complete) {
  mComplete_ = std::move(complete);
  didComplete_ = false;
}

void LuaParticleEvent::Reset() {
  mComplete_ = nullptr;
  didComplete_ = false;
  mTimer_ = 0;
}

void LuaParticleEvent::Start() {
  if (const auto* system = GetComponent<kiln::ParticleSystem>()) mTotalTime_ = system->main().duration;
}

void LuaParticleEvent::Update() {
  if (didComplete_ || mPause_) return;
  mTimer_ += engine().time().deltaTime();
  if (mTotalTime_ > mTimer_) return;
  mTimer_ = 0;
  didComplete_ = true;
  // A copy: the callback may set a new one or destroy this component.
  if (GameObjectDelegate callback = mComplete_) callback(&gameObject());
}

}  // namespace vorn
