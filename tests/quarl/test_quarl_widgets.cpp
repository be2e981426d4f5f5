/*
 * Drives the UI toolkit's tweens, spring, cameras, buttons, bars and click sounds through an
 * engine whose frames are stepped by hand, so durations are counted in simulated seconds and no
 * test sleeps. The plain tests build their own engine and make it current before creating objects,
 * while the later ones take theirs from the shared fixture. A test sets component state or feeds
 * mouse input, steps a known number of frames, then checks the value reached. Many expectations
 * build on the state left by the step before, so reordering statements within a test changes the
 * expected numbers.
 */
#include "quarl/spring_panel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "kiln/engine.h"
#include "quarl/ui_button.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_label.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_play_sound.h"
#include "quarl/ui_slider.h"
#include "quarl/ui_sound_settings.h"
#include "quarl/ui_tweener.h"
#include "quarl/ui_tweens.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

TEST(QuarlTweeners, PlayFromToOnTheVirtualClock) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& tween = engine.CreateGameObject("t").AddComponent<quarl::TweenPosition>();
  tween.from = {0, 0, 0};
  tween.to = {10, 0, 0};
  tween.duration = 1.0f;
  // Five steps of 0.1 s are half the duration, so x should be near 5. One step is worth 1 unit,
  // and the tolerance of 1.1 lets the tween be a frame early or late.
  for (int i = 0; i < 5; ++i) engine.step(0.1);
  EXPECT_NEAR(tween.transform().localPosition().x, 5.0f, 1.1f);
  for (int i = 0; i < 10; ++i) engine.step(0.1);
  // Exact, unlike the midpoint: the ten further steps overrun the duration, and the tween must
  // land on `to` without overshooting, then disable itself.
  EXPECT_FLOAT_EQ(tween.transform().localPosition().x, 10.0f);
  EXPECT_FALSE(tween.enabled());
}

TEST(QuarlSpringPanel, ArrivesAndStops) {
  kiln::Engine engine;
  engine.MakeCurrent();
  kiln::GameObject& go = engine.CreateGameObject("scroll");
  quarl::SpringPanel& panel = quarl::SpringPanel::Begin(go, {0, 100, 0}, 8);
  EXPECT_EQ(&quarl::SpringPanel::Begin(go, {0, 100, 0}, 8), &panel);  // one per object
  // The cap of 200 frames, about 6.7 simulated seconds, makes a spring that never settles fail the
  // next check instead of hanging the test.
  for (int i = 0; i < 200 && panel.enabled(); ++i) engine.step(1.0 / 30);
  EXPECT_FALSE(panel.enabled());
  // Compared without a tolerance, so the spring has to finish on the target itself and not merely
  // close to it.
  EXPECT_EQ(go.transform().localPosition(), kiln::Vector3(0, 100, 0));
}

TEST(QuarlCamera, TheFirstEnabledCameraIsCurrent) {
  kiln::Engine engine;
  engine.MakeCurrent();
  EXPECT_EQ(quarl::UICamera::current(), nullptr);
  auto& first = engine.CreateGameObject("a").AddComponent<quarl::UICamera>();
  auto& second = engine.CreateGameObject("b").AddComponent<quarl::UICamera>();
  EXPECT_EQ(quarl::UICamera::current(), &first);
  // Disabling the current camera must hand the role to the next enabled one, without a frame being
  // stepped in between.
  first.set_enabled(false);
  EXPECT_EQ(quarl::UICamera::current(), &second);
  EXPECT_FALSE(quarl::UICamera::Raycast({1, 1}));  // no hit test set
}

// Turns the screen during its Update, as a rotation does mid-frame.
class Rotator : public kiln::Behaviour {
 public:
  // Zero width means nothing to do. Update clears the field once applied, so one assignment turns
  // the screen in one frame.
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
  // The first frame sees a size that was set before the cameras existed, which must not count as a
  // change.
  engine.step(1.0 / 30);
  EXPECT_TRUE(reports.empty());

  rotator.to = {1080, 1920};
  engine.step(1.0 / 30);
  // The hook is given differences, not sizes: 1080 - 1920 = -840 and 1920 - 1080 = 840. The change
  // is made during Update, yet is reported within the same step.
  ASSERT_EQ(reports, (std::vector<std::pair<int, int>>{{-840, 840}}));
  engine.step(1.0 / 30);
  EXPECT_EQ(reports.size(), 1u);

  engine.screen().width = 1000;
  engine.step(1.0 / 30);
  // Asserted rather than expected, since back() on an empty vector is undefined.
  ASSERT_EQ(reports.size(), 2u);
  // Measured from the last reported size: 1000 - 1080 = -80, with the height unchanged.
  EXPECT_EQ(reports.back(), (std::pair<int, int>{-80, 0}));
}

}  // namespace
}  // namespace vorn_test

// --- tweens, buttons, bars and sounds -------------------------------------------

namespace vorn_test {
namespace {

class QuarlWidgets : public QuarlFixture {};

TEST_F(QuarlWidgets, TweensLoopPingPongWaitAndReport) {
  kiln::GameObject& go = engine.CreateGameObject("t");
  auto& tween = go.AddComponent<quarl::TweenPosition>();
  tween.to = {10, 0, 0};
  tween.delay = 0.5f;
  int finished = 0;
  tween.onFinished->Add([&] { ++finished; });
  Frames(14, 0.1);  // half a second of delay; the frame that ends it moves
  // Nine of the fourteen frames move the tween, a tenth of the way each, giving 9 of 10 units.
  EXPECT_NEAR(go.transform().localPosition().x, 10 * 0.9f, 0.01f);
  // One frame reaches the end and the other is spare, which also shows that onFinished is not
  // called again afterwards.
  Frames(2, 0.1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tween.enabled());

  tween.PlayReverse();
  // Cleared before the next frame runs, so the five frames that follow are all movement.
  tween.delay = 0;
  Frames(5, 0.1);
  EXPECT_NEAR(go.transform().localPosition().x, 5, 0.01f) << "halfway back";
  Frames(10, 0.1);
  EXPECT_FLOAT_EQ(go.transform().localPosition().x, 0);
  // Arriving back at the start counts as finishing too, so the reverse run raises the count from 1
  // to 2.
  EXPECT_EQ(finished, 2);

  tween.style = quarl::UITweener::Style::PingPong;
  tween.method = quarl::UITweener::Method::EaseInOut;
  tween.PlayForward();
  // Starting from 0, ten frames go up to 1 and five come back, hence direction -1 and a factor of
  // 0.5.
  Frames(15, 0.1);
  EXPECT_TRUE(tween.enabled()) << "ping-pong never ends";
  EXPECT_EQ(tween.direction(), -1);
  EXPECT_NEAR(tween.factor(), 0.5f, 0.01f);
  EXPECT_NEAR(quarl::UITweener::Ease(quarl::UITweener::Method::EaseInOut, 0.5f), 0.5f, 1e-6f);
  tween.style = quarl::UITweener::Style::Loop;
  tween.PlayForward();
  // From about 0.5, another 1.2 passes the end, so the factor must have wrapped round instead of
  // stopping at 1.
  Frames(12, 0.1);
  EXPECT_TRUE(tween.enabled());
  EXPECT_LT(tween.factor(), 1.0f);

  // Scaled time only when asked: a paused game keeps its UI moving.
  tween.style = quarl::UITweener::Style::Once;
  tween.ResetToBeginning();
  // With game time stopped, the factor can grow only if the tween runs on unscaled time, which
  // this shows to be the default.
  engine.time().set_timeScale(0);
  Frames(3, 0.1);
  EXPECT_GT(tween.factor(), 0.2f);
  tween.ignoreTimeScale = false;
  const float held = tween.factor();
  Frames(3, 0.1);
  // Exact equality is right here: with scaled time at zero, no progress may be added at all.
  EXPECT_EQ(tween.factor(), held);
}

TEST_F(QuarlWidgets, WidgetTweensBeginFromTheCurrentValue) {
  auto& w = engine.CreateGameObject("w").AddComponent<quarl::UIWidget>();
  w.SetDimensions(100, 40);
  quarl::TweenWidth::Begin(w.gameObject(), 1, 300);
  quarl::TweenAlpha::Begin(w.gameObject(), 1, 0);
  quarl::TweenColor::Begin(w.gameObject(), 0, kiln::Color::red);  // no time: at once
  // Checked before any frame is stepped, because a zero duration has to apply the colour inside
  // Begin.
  EXPECT_EQ(w.color.g, 0);
  Frames(5, 0.1);
  // Halfway from the current width to the target: 100 + (300 - 100) * 0.5 = 200.
  EXPECT_EQ(w.width(), 200);
  EXPECT_NEAR(w.alpha(), 0.5f, 0.01f);
  Frames(6, 0.1);
  EXPECT_EQ(w.width(), 300);
  EXPECT_EQ(w.alpha(), 0);
  EXPECT_EQ(w.gameObject().GetComponents<quarl::TweenWidth>().size(), 1u) << "one per object";
}

TEST_F(QuarlWidgets, ButtonsShowTheirStateInColourOnTheClock) {
  kiln::GameObject& go = Child(PanelUnderRoot(), "btn");
  auto& w = go.AddComponent<quarl::UIWidget>();
  w.SetDimensions(200, 200);
  // Must come before the button is added, which takes its default colour from the widget as it
  // then is.
  w.color = kiln::Color::blue;
  auto& button = go.AddComponent<quarl::UIButton>();
  EXPECT_EQ(button.defaultColor(), kiln::Color::blue);
  engine.input().SetMousePosition({540, 960, 0});
  Frames(10);
  EXPECT_EQ(button.state(), quarl::UIButtonColor::State::Hover);
  EXPECT_EQ(w.color, button.hover);
  engine.input().PressMouse(0);
  Frame();
  EXPECT_EQ(button.state(), quarl::UIButtonColor::State::Pressed);
  // One frame after the press the state has already changed but the colour is still blending, so
  // the two are checked separately.
  EXPECT_NE(w.color, button.pressed) << "on its way";
  Frames(10);
  EXPECT_EQ(w.color, button.pressed);
  engine.input().ReleaseMouse(0);
  Frames(10);
  EXPECT_EQ(w.color, button.hover);
  button.isEnabled = false;
  Frames(10);
  EXPECT_EQ(w.color, button.disabledColor);
  button.SetState(quarl::UIButtonColor::State::Pressed, true);
  EXPECT_EQ(w.color, button.disabledColor) << "a disabled button stays disabled";
  button.isEnabled = true;
  Frames(10);
  // Enabling leads back to the default colour, not to hover, although the mouse position was not
  // changed.
  EXPECT_EQ(w.color, kiln::Color::blue);
}

TEST_F(QuarlWidgets, ButtonTextsFitTheButtonWhenAsked) {
  kiln::GameObject& go = engine.CreateGameObject("btn");
  go.AddComponent<quarl::UIWidget>().SetDimensions(120, 40);
  auto& button = go.AddComponent<quarl::UIButton>();
  auto& label = Child(go, "label").AddComponent<quarl::UILabel>();
  label.set_overflowMethod(quarl::UILabel::Overflow::ResizeFreely);
  label.set_fontSize(30);
  button.SetButtonText("Confirm the purchase", false);
  // Without fitting, the freely resizing label outgrows its 120-wide button, which proves the text
  // is long enough for the next call to have something to shrink.
  EXPECT_GT(label.width(), 120);
  button.SetButtonText("Confirm the purchase", true);
  EXPECT_EQ(label.width(), 120);
  EXPECT_LT(label.finalFontSize(), 30);
  EXPECT_LE(label.printedSize().x, 120.01f);
}

TEST_F(QuarlWidgets, BarsStepTellOnlyWhenAskedAndFollowTheFinger) {
  kiln::GameObject& go = Child(PanelUnderRoot(), "slider");
  auto& bg = go.AddComponent<quarl::UIWidget>();
  bg.SetDimensions(400, 40);
  auto& fg = Child(go, "fg").AddComponent<quarl::UIWidget>();
  fg.set_pivot(quarl::Pivot::Left);
  // With a left pivot at -200, the bar starts at the left edge of the 400-wide background and
  // grows to the right.
  fg.transform().set_localPosition({-200, 0, 0});
  auto& slider = go.AddComponent<quarl::UISlider>();
  slider.backgroundWidget = &bg;
  slider.foregroundWidget = &fg;
  std::vector<float> told;
  slider.onChange->Add([&] { told.push_back(quarl::UIProgressBar::current()->value()); });
  int finished = 0;
  slider.onDragFinished.push_back([&] { ++finished; });
  // False keeps the change silent, so 0.25 is absent from `told`, yet the foreground is resized at
  // once to 400 * 0.25 = 100.
  slider.Set(0.25f, false);
  EXPECT_EQ(fg.width(), 100);
  slider.set_value(0.5f);
  slider.set_value(0.5f);  // no change, nothing told
  slider.Set(std::numeric_limits<float>::quiet_NaN(), true);
  // The NaN is taken as 0, which differs from 0.5 and is therefore told.
  EXPECT_EQ(told, (std::vector<float>{0.5f, 0}));
  slider.numberOfSteps = 5;
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, and 0.3 lies nearest to 0.25. This adds the third
  // entry to `told`, so the drag's first value is told[3].
  slider.set_value(0.3f);
  EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "snapped to a quarter";

  slider.numberOfSteps = 0;
  // The background is centred on x 540 and spans 340 to 740, so a press at 640 gives 300 / 400 =
  // 0.75.
  Drag({540 + 100, 960}, {-300, 0}, 3);  // pressed at 3/4, dragged off the left end
  ASSERT_GE(told.size(), 4u);
  EXPECT_FLOAT_EQ(told[3], 0.75f);
  EXPECT_EQ(slider.value(), 0);
  EXPECT_EQ(finished, 1);
}

class SoundHooks : public quarl::UIHooks {
 public:
  std::vector<float> volumes;
  // Records the volume instead of playing, so a sound that is suppressed leaves no entry.
  void PlaySound(kiln::AudioClip&, float volume, float) override { volumes.push_back(volume); }
};

TEST_F(QuarlWidgets, ClickSoundsFollowTheStoredSoundSettings) {
  auto owned = std::make_unique<SoundHooks>();
  // Taken before the move, because SetHooks receives the ownership and `owned` is null afterwards.
  SoundHooks& hooks = *owned;
  quarl::SetHooks(engine, std::move(owned));
  engine.prefs().SetFloat(quarl::UISoundSettings::kSoundVolumeKey, 0.5f);
  auto& sound = engine.CreateGameObject("btn").AddComponent<quarl::UIPlaySound>();
  sound.audioClip = &engine.CreateObject<kiln::AudioClip>("click", 100, 1, 44100);
  sound.OnClick();
  sound.OnPress(true);  // not its trigger
  quarl::UISoundSettings& settings = quarl::UISoundSettings::Of(engine);
  settings.set_soundVolume(2);  // kept within 0..1
  sound.OnClick();
  settings.set_soundOn(false);
  sound.OnClick();
  // Two entries from three clicks and a press: the stored 0.5, then 2 clamped to 1. The press and
  // the click with sound off add nothing.
  EXPECT_EQ(hooks.volumes, (std::vector<float>{0.5f, 1.0f}));
  // The fallback of 1 makes a missing key fail here, so a 0 proves that the setting was really
  // stored.
  EXPECT_EQ(engine.prefs().GetInt(quarl::UISoundSettings::kSoundOnKey, 1), 0);
  EXPECT_TRUE(settings.musicOn()) << "on when never stored";
  EXPECT_EQ(settings.musicVolume(), 1);
}

}  // namespace
}  // namespace vorn_test
