/*
 * Raises a camera brain's cut and activation events by hand and checks, through one shared log,
 * which subscriptions are still heard after one is removed by id and the other's owner is
 * destroyed.
 */
#include "ext/camrig/camera_brain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/engine.h"

namespace {

using ext::camrig::CameraBrain;
using ext::camrig::VirtualCamera;

TEST(CameraBrain, FiresCutAndActivatedToLiveListenersOnly) {
  kiln::Engine engine;
  kiln::GameObject& rig = engine.CreateGameObject("MainCamera");
  auto& brain = rig.AddComponent<CameraBrain>();
  auto& listener = engine.CreateGameObject("Listener").AddComponent<VirtualCamera>();
  auto& a = engine.CreateGameObject("A").AddComponent<VirtualCamera>();
  auto& b = engine.CreateGameObject("B").AddComponent<VirtualCamera>();
  std::vector<std::string> log;
  brain.m_CameraCutEvent().AddListener(listener, [&](CameraBrain& from) {
    log.push_back("cut:" + from.gameObject().name());
  });
  auto id = brain.m_CameraActivatedEvent().AddListener(listener, [&](VirtualCamera* in, VirtualCamera* out) {
    log.push_back("activated:" + in->gameObject().name() + ":" + (out ? out->gameObject().name() : "none"));
  });
  brain.FireCameraActivated(&a, nullptr);
  brain.FireCameraCut();
  brain.FireCameraActivated(&b, &a);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
  // Removing by id silences this one subscription while its owner still lives, so the next
  // activation, from B back to A, leaves no entry in the log.
  brain.m_CameraActivatedEvent().RemoveListener(id);
  brain.FireCameraActivated(&a, &b);
  // The cut subscription was never removed by id, so only its owner's destruction can explain the
  // missing second cut entry and the final size of 0.
  engine.DestroyImmediate(&listener);  // its listeners go with it
  brain.FireCameraCut();
  EXPECT_EQ(log, (std::vector<std::string>{"activated:A:none", "cut:MainCamera", "activated:B:A"}));
  EXPECT_EQ(brain.m_CameraCutEvent().size(), 0u);
}

}  // namespace
