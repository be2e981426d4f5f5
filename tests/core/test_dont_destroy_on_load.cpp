/*
 * Loads one scene, creates an object with a persistent component, then switches scenes and checks
 * that the same component is still there and was woken just once.
 */
#include "core/dont_destroy_on_load.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"

namespace {

class Persistent : public vorn::DontDestroyOnLoad {
 public:
  int awakes = 0;

 protected:
  void OnAwake() override { ++awakes; }
};

TEST(DontDestroyOnLoad, SurvivesASceneChangeAndCallsOnAwake) {
  kiln::Engine engine;
  engine.scenes().Register("First", [](kiln::Scene&) {});
  engine.scenes().Register("Second", [](kiln::Scene&) {});
  engine.scenes().LoadScene("First");
  engine.step(1.0 / 30);
  auto& persistent = engine.CreateGameObject("Keeper").AddComponent<Persistent>();
  // The handle can be tested after the switch, while the plain reference would dangle if the
  // object had been destroyed.
  kiln::Ref<Persistent> handle(&persistent);
  EXPECT_EQ(persistent.awakes, 1);
  engine.scenes().LoadScene("Second");
  engine.step(1.0 / 30);
  engine.step(1.0 / 30);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->awakes, 1);
}

}  // namespace
