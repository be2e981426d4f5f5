#pragma once
// LuaParticleEvent: tells a callback (made from a Lua function) when the
// object's particle effect has played for one duration of its system's
// main module. The count runs on scaled frame time, can be paused, and
// fires once; disabling the component drops the callback and starts over.
// Without a particle system it fires on the first frame.

#include <functional>

#include "kiln/behaviour.h"

namespace kiln {
class GameObject;
}

namespace vorn {

class LuaParticleEvent : public kiln::Behaviour {
 public:
  using GameObjectDelegate = std::function<void(kiln::GameObject*)>;

  // Sets the callback and clears didComplete; the timer keeps its value.
  void set_complete(GameObjectDelegate complete);
  // Drops the callback, clears didComplete, timer to 0.
  void Reset();
  void Pause(bool value) { mPause_ = value; }

  bool didComplete() const { return didComplete_; }
  bool paused() const { return mPause_; }
  float timer() const { return mTimer_; }
  float totalTime() const { return mTotalTime_; }
  bool has_callback() const { return static_cast<bool>(mComplete_); }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override { Reset(); }
  void OnDestroy() override { mComplete_ = nullptr; }

 private:
  GameObjectDelegate mComplete_;
  bool didComplete_ = false;
  bool mPause_ = false;
  float mTimer_ = 0;
  float mTotalTime_ = 0;
};

}  // namespace vorn
