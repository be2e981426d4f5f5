/*
 * Tests the fade envelope, the close job and the clip settings on a bare engine with one source
 * and no manager. The tests call Step themselves in quarter seconds. A step first applies the
 * volume for the time reached so far and then adds its own length, so the first step acts at clock
 * 0 and the fifth at 1.0; the step counts below depend on that order.
 */
#include "audio/audio_fade_queue.h"

#include <gtest/gtest.h>

#include "audio/clip_info.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/audio_source.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"

namespace {

using vorn::AudioCloseQueue;
using vorn::AudioFadeQueue;
using vorn::FadeOutCurve;

constexpr float kStep = 0.25f;  // exact in binary, so clock comparisons are exact

// The tests never step the engine, so no clock but the queue's own moves. The engine owns the
// source; the pointer is dead once its object is destroyed.
class FadeQueues : public ::testing::Test {
 protected:
  FadeQueues() {
    engine.MakeCurrent();
    source = &engine.CreateGameObject("SFX00").AddComponent<kiln::AudioSource>();
  }
  void PlayClip(float seconds, bool loop) {
    // 1000 samples per second: 4 s become 4000 samples.
    auto& clip = engine.CreateObject<kiln::AudioClip>("clip", static_cast<int64_t>(seconds * 1000), 1, 1000);
    source->set_clip(&clip);
    source->loop = loop;
    source->Play();
  }
  // `effects` is the factor for the effects volume, where 0 stands for effects switched off.
  void Steps(AudioFadeQueue& queue, int n, float effects = 1) {
    for (int i = 0; i < n; ++i) queue.Step(kStep, effects);
  }

  kiln::Engine engine;
  kiln::AudioSource* source = nullptr;
};

TEST(FadeCurve, FollowsTheQuarticOutCurve) {
  struct Case {
    float time, maxTime, expected;
  } cases[] = {{0, 1, 1}, {0.5f, 1, 0.0625f}, {0.25f, 0.5f, 0.0625f}, {1, 1, 0}, {2, 1, 0}, {-1, 1, 1}, {1, 0, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FadeOutCurve(c.time, c.maxTime), c.expected) << c.time << "/" << c.maxTime;
  // Start value plus change times the risen share: 1 - 0.5^4 = 0.9375, so this is the same fourth
  // power as above.
  EXPECT_FLOAT_EQ(vorn::OutQuintic(0.5f, 0.2f, 0.8f, 1), 0.2f + 0.8f * 0.9375f);
}

TEST_F(FadeQueues, FadeInWaitsForTheDelayThenRises) {
  PlayClip(4, false);
  source->set_volume(0);
  AudioFadeQueue queue;
  queue.SetAudio(source, 0, 1, 0.8f, 4, 0.5f, 0);
  Steps(queue, 4);  // clock 0 .. 0.75: still waiting
  EXPECT_FLOAT_EQ(source->volume(), 0);
  Steps(queue, 1);  // clock 1.0: the fade starts
  EXPECT_FLOAT_EQ(source->volume(), 0);
  Steps(queue, 1);  // a quarter second into it
  // 0.25 s is half of the 0.5 s fade: 0.9375 of the target 0.8, which is 0.75.
  EXPECT_FLOAT_EQ(source->volume(), 0.9375f * 0.8f);
  // These act at 1.5 and 1.75. The fade has then reached its target, and with no fade-out to wait
  // for the queue ends.
  Steps(queue, 2);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  EXPECT_FALSE(queue.running());
}

TEST_F(FadeQueues, FadeOutIsTimedFromWhenTheEffectStartsToSound) {
  struct Case {
    float delay;
    int stepsBeforeFade;  // of 0.25 s
  } cases[] = {{0, 12}, {1, 16}};  // length 4, fade-out 1: from 3 s, or 4 s after a 1 s delay
  for (const Case& c : cases) {
    PlayClip(4, false);
    source->set_volume(1);
    AudioFadeQueue queue;
    queue.SetAudio(source, 0, c.delay, 1, 4, 0, 1);
    // Without a delay the twelve steps act at 0 to 2.75, just short of the fade. The next three
    // act at 3, 3.25 and 3.5, half way through it, and the last three pass its end at 4. A delay
    // of 1 shifts this by four steps.
    Steps(queue, c.stepsBeforeFade);
    EXPECT_FLOAT_EQ(source->volume(), 1) << "delay " << c.delay;
    Steps(queue, 3);
    EXPECT_FLOAT_EQ(source->volume(), 0.0625f) << "half way through, delay " << c.delay;
    Steps(queue, 3);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(queue.running());
  }
}

TEST_F(FadeQueues, StopAndFadeOutLengths) {
  struct Case {
    bool loop;
    float setLength, requested;
    // The source stops on the first step past the length. For 1.5 s, seven steps act at 0 to 1.5
    // and the eighth, at 1.75, stops it; 0.5 s takes four and 1 s takes six.
    int stepsToSilence;  // of 0.25 s, counting the step that stops
  } cases[] = {{true, 0, 0, 8},      // 1.5 s when none was set
               {true, 0, 0.5f, 4},   // the requested length
               {true, 1, 0, 6}};     // the effect's own length
  for (const Case& c : cases) {
    PlayClip(4, c.loop);
    source->set_volume(1);
    AudioFadeQueue queue;
    queue.SetAudio(source, 0, 0, 1, 4, 0, c.setLength);
    queue.StopAndFadeOut(c.requested);
    Steps(queue, c.stepsToSilence - 1);
    EXPECT_TRUE(source->isPlaying()) << c.setLength << "/" << c.requested;
    Steps(queue, 1);
    EXPECT_FALSE(source->isPlaying()) << c.setLength << "/" << c.requested;
    EXPECT_FALSE(source->loop) << "a stopped loop must not restart";
  }
}

TEST_F(FadeQueues, AOneShotAlreadyFadingOutKeepsItsFade) {
  PlayClip(4, false);
  AudioFadeQueue queue;
  queue.SetAudio(source, 0, 0, 1, 4, 0, 1);
  Steps(queue, 14);  // half way through the last second
  float before = source->volume();
  queue.StopAndFadeOut(3);
  // These act at 3.5 to 4.25, past the clip's end at 4. Had the call started a new 3 s fade, the
  // source would still be playing.
  Steps(queue, 4);
  EXPECT_LT(source->volume(), before);
  EXPECT_FALSE(source->isPlaying()) << "ends on its own schedule, not over 3 s";
}

TEST_F(FadeQueues, EffectsOffSilencesTheEnvelope) {
  PlayClip(4, true);
  AudioFadeQueue queue;
  queue.SetAudio(source, 0, 0, 1, 4, 0.5f, 0);
  // The 0.5 s fade-in is over by the last of these steps, so without the factor the volume would
  // be at its target.
  Steps(queue, 4, 0);
  EXPECT_FLOAT_EQ(source->volume(), 0);
}

TEST_F(FadeQueues, ADestroyedSourceEndsTheQueues) {
  PlayClip(4, false);
  AudioFadeQueue fade;
  fade.SetAudio(source, 0, 0, 1, 4, 1, 1);
  AudioCloseQueue close;
  close.SetAudio(source, 0, 1);
  engine.DestroyImmediate(&source->gameObject());
  fade.Step(kStep, 1);
  // Returns false although the job ends here: true is kept for a fade that ran to its end, not for
  // a source that vanished.
  EXPECT_FALSE(close.Step(kStep));
  EXPECT_FALSE(fade.running());
  EXPECT_FALSE(close.running());
}

TEST_F(FadeQueues, CloseJobFadesFromTheCurrentVolume) {
  PlayClip(10, true);
  source->set_volume(0.3f);
  AudioCloseQueue close;
  // The index 100 is merely carried along, and still readable after the end. The steps act at 0,
  // 0.25, 0.5, 0.75 and 1, so the fifth is the first past 0.75 s and the one that returns true.
  close.SetAudio(source, 100, 0.75f);
  EXPECT_FALSE(close.Step(kStep));
  EXPECT_FLOAT_EQ(source->volume(), 0.3f) << "no jump to full scale";
  EXPECT_FALSE(close.Step(kStep));
  EXPECT_NEAR(source->volume(), 0.3f * FadeOutCurve(0.25f, 0.75f), 1e-6);
  EXPECT_FALSE(close.Step(kStep));
  EXPECT_FALSE(close.Step(kStep));
  EXPECT_TRUE(close.Step(kStep)) << "ends once past its length";
  EXPECT_FLOAT_EQ(source->volume(), 0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(close.Step(kStep)) << "reports its end once";
  EXPECT_EQ(close.index(), 100);
}

TEST_F(FadeQueues, ClipInfoPlaysAndClears) {
  auto& clip = engine.CreateObject<kiln::AudioClip>("clip", 1000, 1, 1000);
  vorn::ClipInfo info;
  info.Clip = &clip;
  info.Volume = 0.5f;
  info.Pitch = 2;
  info.Loop = true;
  info.DelaySecond = 0.5f;
  info.Distance.reset();
  // Playing uses the settings up: the clip and the delay are cleared and the distance is back at
  // 50. A second PlayOn therefore needs its clip set again, as below.
  info.PlayOn(*source, 0.5f);
  EXPECT_FLOAT_EQ(source->pitch(), 1) << "own speed times the global speed";
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 50) << "no distance: 50";
  EXPECT_FLOAT_EQ(source->dopplerLevel(), 0);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->isPlaying()) << "playing while its delay runs";
  EXPECT_EQ(info.Clip.get(), nullptr);
  EXPECT_FALSE(info.DelaySecond.has_value());
  EXPECT_EQ(info.Distance, 50.0f);

  info.Clip = &clip;
  info.Pitch = 2;
  info.IgnoreGlobalSpeed = true;
  info.PlayOn(*source, 0.5f);
  // With the global speed ignored the pitch stays 2; multiplied by 0.5 it would be 1 again.
  EXPECT_FLOAT_EQ(source->pitch(), 2);
}

}  // namespace
