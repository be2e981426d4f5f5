#pragma once
// Two small animations that loading templates carry: LoadingAnimation tilts
// the background, a figure and its pendants with the device, and
// LoadingFlash sweeps a particle system across the bar, then rests.

#include <vector>

#include "kiln/math/vector3.h"
#include "kiln/particle_system.h"
#include "quarl/object_link.h"
#include "quarl/ui_behaviour.h"

namespace vorn {

class LoadingAnimation : public quarl::UIBehaviour {
 public:
  static constexpr float kMaxTilt = 0.2f;
  static constexpr float kBackTravel = 256;
  static constexpr float kManTravel = 128;
  static constexpr float kShare = 10;  // a tenth of the way each frame

  quarl::ObjectLink<kiln::GameObject> BackGround;
  quarl::ObjectLink<kiln::GameObject> LoadingMan;
  std::vector<kiln::Ref<kiln::GameObject>> Pendants;

  kiln::Vector3 BackPosition() const;
  void set_BackPosition(const kiln::Vector3& at);
  kiln::Vector3 ManPosition() const;
  void set_ManPosition(const kiln::Vector3& at);
  void AddPendant(kiln::GameObject* obj);

 protected:
  void Update() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  kiln::Vector3 final_back_position_;
  kiln::Vector3 final_man_position_;
};

class LoadingFlash : public quarl::UIBehaviour {
 public:
  float timeInterval = 1;
  quarl::ObjectLink<kiln::ParticleSystem> particleSys;
  quarl::ObjectLink<kiln::Transform> reachTransform;
  float moveSpeed = 500;
  float passTime = 0;
  float deltaX = 25;

 protected:
  void Start() override;
  void Update() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  kiln::Vector3 start_pos_;
};

}  // namespace vorn
