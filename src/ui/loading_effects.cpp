/*
 * Moves the loading screen's art each frame. LoadingAnimation eases its background, figure and
 * pendants sideways with the device's tilt, while LoadingFlash alternates between a hidden wait
 * and a run of its particle object towards a target.
 */
#include "ui/loading_effects.h"

#include <algorithm>

#include "kiln/engine.h"

namespace vorn {

kiln::Vector3 LoadingAnimation::BackPosition() const {
  kiln::GameObject* g = BackGround.get();
  return g ? g->transform().localPosition() : kiln::Vector3{};
}
void LoadingAnimation::set_BackPosition(const kiln::Vector3& at) {
  if (kiln::GameObject* g = BackGround.get()) g->transform().set_localPosition(at);
}
kiln::Vector3 LoadingAnimation::ManPosition() const {
  kiln::GameObject* g = LoadingMan.get();
  return g ? g->transform().localPosition() : kiln::Vector3{};
}
void LoadingAnimation::set_ManPosition(const kiln::Vector3& at) {
  if (kiln::GameObject* g = LoadingMan.get()) g->transform().set_localPosition(at);
}

void LoadingAnimation::AddPendant(kiln::GameObject* obj) {
  if (obj) Pendants.emplace_back(obj);
}

void LoadingAnimation::Update() {
  if (!BackGround || !LoadingMan) return;
  const float a = std::clamp(engine().input().acceleration.x, -kMaxTilt, kMaxTilt);
  // With no tilt the layers stay where they are; they are not eased back to the middle.
  if (a == 0) return;
  final_back_position_ = {kBackTravel * a, 0, 0};
  final_man_position_ = {kManTravel * a, 0, 0};
  kiln::Vector3 back = BackPosition();
  // Each frame covers one kShare-th of the distance left, so the movement slows near the target.
  // With a share of 10, a background at 0 and a target of 50, the steps are 5, then 4.5. Frame
  // time plays no part, so the speed follows the frame rate.
  const float step = (final_back_position_.x - back.x) / kShare;
  back.x += step;
  set_BackPosition(back);
  kiln::Vector3 man = ManPosition();
  man.x += (final_man_position_.x - man.x) / kShare;
  set_ManPosition(man);
  for (const auto& pendant : Pendants) {
    if (kiln::GameObject* p = pendant.get()) {
      kiln::Vector3 at = p->transform().localPosition();
      // Pendants take the background's step, not a target of their own, and so keep their distance
      // from it.
      at.x += step;
      p->transform().set_localPosition(at);
    }
  }
}

void LoadingAnimation::VisitProperties(quarl::PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("BackGround", BackGround);
  v.Field("LoadingMan", LoadingMan);
}

void LoadingFlash::Start() {
  // Read before Update moves the object, as each run begins again from this place.
  if (kiln::ParticleSystem* p = particleSys.get()) start_pos_ = p->transform().localPosition();
}

void LoadingFlash::Update() {
  kiln::ParticleSystem* p = particleSys.get();
  if (!p) return;
  kiln::GameObject& flash = p->gameObject();
  // The frame that brings passTime up to the interval still hides the flash; it shows from the
  // next one.
  if (passTime < timeInterval) {
    passTime += engine().time().deltaTime();
    flash.SetActive(false);
    return;
  }
  flash.SetActive(true);
  kiln::Transform& at = flash.transform();
  const kiln::Transform* reach = reachTransform.get();
  kiln::Vector3 pos = at.localPosition();
  // With the target at x 300 and deltaX 20, the flash moves while its x is below 280. The test
  // comes before the step, so the last step may pass that line. Without a target the run ends at
  // once.
  if (reach && pos.x < reach->localPosition().x - deltaX) {
    pos.x += moveSpeed * engine().time().deltaTime();
    at.set_localPosition(pos);
  } else {
    at.set_localPosition(start_pos_);
    flash.SetActive(false);
    // Starts the next wait, so the cycle repeats.
    passTime = 0;
  }
}

void LoadingFlash::VisitProperties(quarl::PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("timeInterval", timeInterval);
  v.Field("particleSys", particleSys);
  v.Field("reachTransform", reachTransform);
  v.Field("moveSpeed", moveSpeed);
  v.Field("passTime", passTime);
  v.Field("deltaX", deltaX);
}

}  // namespace vorn
