#pragma once
// Moves an object's local position toward a target with a spring of the
// given strength, on the engine's unscaled clock; disables itself on
// arrival and runs onFinished. On a panel it moves the clip offset the
// other way, so a scroll view's content moves under its fixed window.

#include <functional>

#include "kiln/behaviour.h"
#include "kiln/game_object.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"

namespace quarl {

class SpringPanel : public kiln::Behaviour {
 public:
  // The object's spring panel (added when missing), aimed and enabled.
  static SpringPanel& Begin(kiln::GameObject& go, const kiln::Vector3& pos, float strength);

  kiln::Vector3 target;
  float strength = 10.0f;
  std::function<void()> onFinished;

 protected:
  void OnEnable() override { CaptureWindow(); }
  void Update() override;

 private:
  void CaptureWindow();
  void MoveTo(const kiln::Vector3& position);

  // On a panel: where the clip window stands in the parent's space
  // (position plus clip offset), which the spring keeps.
  kiln::Vector2 window_;
};

}  // namespace quarl
