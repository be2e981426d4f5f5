#include "quarl/spring_panel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kiln/engine.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_tweener.h"

namespace vorn_test {
namespace {

TEST(QuarlTweeners, PlayFromToOnTheVirtualClock) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& tween = engine.CreateGameObject("t").AddComponent<quarl::TweenPosition>();
  tween.from = {0, 0, 0};
  tween.to = {10, 0, 0};
  tween.duration = 1.0f;
  for (int i = 0; i < 5; ++i) engine.step(0.1);
  EXPECT_NEAR(tween.transform().localPosition().x, 5.0f, 1.1f);
  for (int i = 0; i < 10; ++i) engine.step(0.1);
  EXPECT_FLOAT_EQ(tween.transform().localPosition().x, 10.0f);
  EXPECT_FALSE(tween.enabled());
}

TEST(QuarlSpringPanel, ArrivesAndStops) {
  kiln::Engine engine;
  engine.MakeCurrent();
  kiln::GameObject& go = engine.CreateGameObject("scroll");
  quarl::SpringPanel& panel = quarl::SpringPanel::Begin(go, {0, 100, 0}, 8);
  EXPECT_EQ(&quarl::SpringPanel::Begin(go, {0, 100, 0}, 8), &panel);  // one per object
  for (int i = 0; i < 200 && panel.enabled(); ++i) engine.step(1.0 / 30);
  EXPECT_FALSE(panel.enabled());
  EXPECT_EQ(go.transform().localPosition(), kiln::Vector3(0, 100, 0));
}

TEST(QuarlCamera, TheFirstEnabledCameraIsCurrent) {
  kiln::Engine engine;
  engine.MakeCurrent();
  EXPECT_EQ(quarl::UICamera::current(), nullptr);
  auto& first = engine.CreateGameObject("a").AddComponent<quarl::UICamera>();
  auto& second = engine.CreateGameObject("b").AddComponent<quarl::UICamera>();
  EXPECT_EQ(quarl::UICamera::current(), &first);
  first.set_enabled(false);
  EXPECT_EQ(quarl::UICamera::current(), &second);
  EXPECT_FALSE(quarl::UICamera::Raycast({1, 1}));  // no hit test set
}

// Turns the screen during its Update, as a rotation does mid-frame.
class Rotator : public kiln::Behaviour {
 public:
  kiln::Resolution to{0, 0};
 protected:
  void Update() override {
    if (to.width == 0) return;
    engine().screen().width = to.width;
    engine().screen().height = to.height;
    to = {};
  }
};

// Scripts lay the UI out again on this report: a missed or doubled one
// leaves screens laid out for the old size.
TEST(QuarlCamera, ScreenSizeChangesAreReportedOnceAfterTheFramesWork) {
  kiln::Engine engine;
  engine.MakeCurrent();
  engine.screen().width = 1920;
  engine.screen().height = 1080;
  std::vector<std::pair<int, int>> reports;
  quarl::UICamera::SetScreenResizeHook([&](int dw, int dh) { reports.emplace_back(dw, dh); });
  auto& rotator = engine.CreateGameObject("rotator").AddComponent<Rotator>();
  engine.CreateGameObject("a").AddComponent<quarl::UICamera>();
  engine.CreateGameObject("b").AddComponent<quarl::UICamera>();  // not current: never reports
  engine.step(1.0 / 30);
  EXPECT_TRUE(reports.empty());

  rotator.to = {1080, 1920};
  engine.step(1.0 / 30);
  ASSERT_EQ(reports, (std::vector<std::pair<int, int>>{{-840, 840}}));
  engine.step(1.0 / 30);
  EXPECT_EQ(reports.size(), 1u);

  engine.screen().width = 1000;
  engine.step(1.0 / 30);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports.back(), (std::pair<int, int>{-80, 0}));
}

}  // namespace
}  // namespace vorn_test
