/*
 * Checks the playback clock of an audio source by stepping a fresh engine through frames of known
 * length and comparing position and playing state. MakeClip and MakeSource create their objects
 * inside the engine each test owns, so the references are good only while that engine lives. A
 * table covers pitch, looping, delay and time scale; the later tests cover pausing, stopping, the
 * listener, setting ranges, clip changes, disabling and one-shots. Tests hand their time to step
 * instead of waiting for it, which keeps the expected positions exact enough to work out by hand.
 */
#include "kiln/audio_source.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/audio_listener.h"
#include "kiln/audio_system.h"
#include "kiln/engine.h"

namespace {

// The sample count is the seconds times the 1000 passed last, so 0.5 s gives 500 samples; the cast
// drops any fraction of a sample.
kiln::AudioClip& MakeClip(kiln::Engine& engine, double seconds) {
  return engine.CreateObject<kiln::AudioClip>("clip", static_cast<int64_t>(seconds * 1000), 1, 1000);
}

// The component is added before it has a clip, so playOnAwake finds nothing to start and the test
// decides when playback begins. A null clip is allowed and leaves the source with nothing to play.
kiln::AudioSource& MakeSource(kiln::Engine& engine, kiln::AudioClip* clip) {
  auto& source = engine.CreateGameObject("speaker").AddComponent<kiln::AudioSource>();
  source.set_clip(clip);
  return source;
}

// One row of the clock table: the source's setup, the real seconds of each frame passed to step,
// and what must hold after the last one.
struct ClockCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  std::string name;
  double length;
  bool loop;
  float pitch;
  float delay;
  float time_scale;
  std::vector<double> frames;
  float time;  // expected after the frames
  // Also true while a delay runs or the pitch is 0, not just while the position moves.
  bool playing;
};

class AudioClock : public testing::TestWithParam<ClockCase> {};

TEST_P(AudioClock, TimeFollowsTheFramesRealTimeTimesPitch) {
  const ClockCase& c = GetParam();
  kiln::Engine engine;
  engine.time().set_timeScale(c.time_scale);
  auto& source = MakeSource(engine, &MakeClip(engine, c.length));
  source.loop = c.loop;
  // The pitch is set before playback begins, so a negative one can start at the clip's end: a 2 s
  // clip at pitch -1 stands at 1.5 after 0.5 s.
  source.set_pitch(c.pitch);
  source.PlayDelayed(c.delay);
  for (double dt : c.frames) engine.step(dt);
  // The tolerance leaves room for the rounding that adds up over many small frames, as in the rows
  // of 0.1 and 0.02.
  EXPECT_NEAR(source.time(), c.time, 1e-4);
  EXPECT_EQ(source.isPlaying(), c.playing);
}

// Some rows worked out: LoopWrapsSeveralLengths plays 1.7 s of a 0.5 s clip, three whole rounds
// plus 0.2. DelayLeftoverPlays has 1.25 s of frames for a 1 s delay, so 0.25 reaches the clip.
// DelayIsNotScaledByPitch spends 1 s on the delay, then moves 0.5 x 2 = 1.0. BackwardsLoopWraps
// goes from 1 down to -0.25, which wraps to 0.75.
INSTANTIATE_TEST_SUITE_P(
    Frames, AudioClock,
    testing::Values(
        ClockCase{"PitchOne", 2, false, 1, 0, 1, {0.5}, 0.5f, true},
        ClockCase{"PitchTwo", 2, false, 2, 0, 1, {0.25, 0.25}, 1.0f, true},
        ClockCase{"PitchZeroHolds", 2, false, 0, 0, 1, {0.5}, 0.0f, true},
        ClockCase{"EndStopsAndRewinds", 1, false, 1, 0, 1, {0.6, 0.6}, 0.0f, false},
        ClockCase{"LoopWraps", 1, true, 1, 0, 1, {0.6, 0.6}, 0.2f, true},
        ClockCase{"LoopWrapsSeveralLengths", 0.5, true, 1, 0, 1, {1.7}, 0.2f, true},
        ClockCase{"BackwardsFromTheEnd", 2, false, -1, 0, 1, {0.5}, 1.5f, true},
        ClockCase{"BackwardsLoopWraps", 1, true, -1, 0, 1, {1.25}, 0.75f, true},
        ClockCase{"BackwardsEndStops", 1, false, -1, 0, 1, {1.25}, 0.0f, false},
        ClockCase{"DelayHoldsTimeButPlays", 2, false, 1, 1, 1, {0.5}, 0.0f, true},
        ClockCase{"DelayLeftoverPlays", 2, false, 1, 1, 1, {0.5, 0.75}, 0.25f, true},
        ClockCase{"DelayIsNotScaledByPitch", 4, false, 2, 1, 1, {1.0, 0.5}, 1.0f, true},
        ClockCase{"TenthFramesEndTheDelay", 2, false, 1, 1, 1, std::vector<double>(10, 0.1), 0.0f, true},
        // 50 frames of a float 0.02 fall just short of 1 s: the delay ends, the clip starts.
        ClockCase{"FiftiethFramesEndTheDelay", 2, false, 1, 1, 1, std::vector<double>(51, 0.02f), 0.02f, true},
        ClockCase{"NegativeDelayIsNone", 2, false, 1, -3, 1, {0.5}, 0.5f, true},
        // Audio runs on real time: a stopped or slowed game clock does not hold it.
        ClockCase{"TimeScaleZero", 2, false, 1, 0, 0, {0.5}, 0.5f, true},
        ClockCase{"TimeScaleZeroDelay", 2, false, 1, 0.5, 0, {0.5, 0.5}, 0.5f, true},
        ClockCase{"TimeScaleHalf", 2, false, 1, 0, 0.5, {1.0}, 1.0f, true},
        ClockCase{"EmptyClipEndsAtOnce", 0, true, 1, 0, 1, {0.1}, 0.0f, false}),
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// The 1 s step made while paused must not count: 0.5 before the pause and 0.25 after it give 0.75.
TEST(AudioSource, PauseKeepsThePositionAndUnPauseGoesOn) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, &MakeClip(engine, 3));
  source.Play();
  engine.step(0.5);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  engine.step(1.0);
  EXPECT_NEAR(source.time(), 0.5, 1e-5);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  engine.step(0.25);
  EXPECT_NEAR(source.time(), 0.75, 1e-5);
  // Play restarts even a paused source from the beginning.
  source.Pause();
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
}

// Half of the 1 s delay is used before the pause and none during it. The last 0.75 s pays the
// remaining 0.5 and leaves 0.25 for the clip.
TEST(AudioSource, PausedDelayKeepsWhatIsLeft) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, &MakeClip(engine, 3));
  source.PlayDelayed(1);
  engine.step(0.5);
  source.Pause();
  engine.step(2);
  source.UnPause();
  engine.step(0.75);
  EXPECT_NEAR(source.time(), 0.25, 1e-5);
}

TEST(AudioSource, StopRewindsAndClearsTheDelay) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, &MakeClip(engine, 3));
  source.Play();
  engine.step(1);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  // If Stop left this 5 s delay in place, the next Play would still be waiting after 0.5 s and the
  // position would read 0.
  source.PlayDelayed(5);
  source.Stop();
  source.Play();
  engine.step(0.5);
  EXPECT_NEAR(source.time(), 0.5, 1e-5);
}

// The second under pause may use up neither clip nor delay. The next second then moves the playing
// source to 1.0 and the delayed one to 1.0 - 0.5 = 0.5.
TEST(AudioSource, ListenerPauseHoldsEverySourceAndItsDelay) {
  kiln::Engine engine;
  auto& playing = MakeSource(engine, &MakeClip(engine, 3));
  auto& delayed = MakeSource(engine, &MakeClip(engine, 3));
  playing.Play();
  delayed.PlayDelayed(0.5);
  kiln::AudioListener::set_pause(engine, true);
  engine.step(1);
  EXPECT_EQ(playing.time(), 0);
  EXPECT_EQ(delayed.time(), 0);
  EXPECT_TRUE(playing.isPlaying());  // held, not stopped
  kiln::AudioListener::set_pause(engine, false);
  engine.step(1);
  EXPECT_NEAR(playing.time(), 1.0, 1e-5);
  EXPECT_NEAR(delayed.time(), 0.5, 1e-5);
}

TEST(AudioSource, ListenerVolumeIsOneForTheEngineAndClamped) {
  kiln::Engine engine;
  EXPECT_EQ(kiln::AudioListener::volume(engine), 1);
  kiln::AudioListener::set_volume(engine, 0.25f);
  EXPECT_EQ(kiln::AudioListener::volume(engine), 0.25f);
  kiln::AudioListener::set_volume(engine, 4);
  EXPECT_EQ(kiln::AudioListener::volume(engine), 1);
  kiln::AudioListener::set_volume(engine, -1);
  EXPECT_EQ(kiln::AudioListener::volume(engine), 0);
  kiln::Engine other;  // a new engine starts from nothing
  EXPECT_EQ(kiln::AudioListener::volume(other), 1);
  // The test registers nothing, so the engine itself has to know the listener by this name.
  EXPECT_NE(engine.CreateGameObject("ears").AddComponent("AudioListener"), nullptr);
}

TEST(AudioSource, SettingsAreStoredWithinTheirRanges) {
  kiln::Engine engine;
  auto& source = *dynamic_cast<kiln::AudioSource*>(engine.CreateGameObject("s").AddComponent("AudioSource"));
  // Member pointers let one loop pair each float setter with its getter: in is what is set, out
  // what must be read back.
  struct Row {
    void (kiln::AudioSource::*set)(float);
    float (kiln::AudioSource::*get)() const;
    float in, out;
  };
  const Row rows[] = {
      {&kiln::AudioSource::set_volume, &kiln::AudioSource::volume, 0.3f, 0.3f},
      {&kiln::AudioSource::set_volume, &kiln::AudioSource::volume, 1.5f, 1.0f},
      {&kiln::AudioSource::set_volume, &kiln::AudioSource::volume, -0.5f, 0.0f},
      {&kiln::AudioSource::set_pitch, &kiln::AudioSource::pitch, 1.5f, 1.5f},
      {&kiln::AudioSource::set_pitch, &kiln::AudioSource::pitch, 9.0f, 3.0f},
      {&kiln::AudioSource::set_pitch, &kiln::AudioSource::pitch, -9.0f, -3.0f},
      {&kiln::AudioSource::set_spatialBlend, &kiln::AudioSource::spatialBlend, 1.0f, 1.0f},
      {&kiln::AudioSource::set_spatialBlend, &kiln::AudioSource::spatialBlend, 2.0f, 1.0f},
      {&kiln::AudioSource::set_dopplerLevel, &kiln::AudioSource::dopplerLevel, 0.0f, 0.0f},
      {&kiln::AudioSource::set_dopplerLevel, &kiln::AudioSource::dopplerLevel, 7.0f, 5.0f},
      {&kiln::AudioSource::set_minDistance, &kiln::AudioSource::minDistance, -1.0f, 0.0f},
      {&kiln::AudioSource::set_maxDistance, &kiln::AudioSource::maxDistance, 50.0f, 50.0f},
  };
  for (const Row& row : rows) {
    (source.*row.set)(row.in);
    // Exact comparison works because a value is either kept as it is or replaced by a bound that a
    // float holds exactly.
    EXPECT_EQ((source.*row.get)(), row.out) << row.in;
  }
  // Priority is checked outside the table, whose setters take floats; its range is 0 to 256, both
  // ends included.
  source.set_priority(300);
  EXPECT_EQ(source.priority(), 256);
  source.set_priority(-2);
  EXPECT_EQ(source.priority(), 0);
  // Defaults as the engine has them.
  kiln::AudioSource& fresh = MakeSource(engine, nullptr);
  EXPECT_EQ(fresh.maxDistance(), 500);
  EXPECT_EQ(fresh.minDistance(), 1);
  EXPECT_EQ(fresh.priority(), 128);
  EXPECT_EQ(fresh.spatialBlend(), 0);
  EXPECT_EQ(fresh.rolloffMode, kiln::AudioRolloffMode::Logarithmic);
}

// Both ends of the clip are valid positions: on a 2 s clip 7 becomes 2, not a wrapped 1, and -1
// becomes 0.
TEST(AudioSource, TimeIsSetWithinTheClip) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, nullptr);
  source.set_time(1);
  EXPECT_EQ(source.time(), 0);  // no clip, no position
  source.set_clip(&MakeClip(engine, 2));
  source.Play();
  source.set_time(1.5f);
  EXPECT_EQ(source.time(), 1.5f);
  source.set_time(7);
  EXPECT_EQ(source.time(), 2);
  source.set_time(-1);
  EXPECT_EQ(source.time(), 0);
}

// A different clip, null included, stops and rewinds the source. Setting the same clip again must
// not, or a repeated assignment would cut off the sound.
TEST(AudioSource, AnotherClipStopsTheSource) {
  kiln::Engine engine;
  kiln::AudioClip& first = MakeClip(engine, 2);
  auto& source = MakeSource(engine, &first);
  source.Play();
  engine.step(0.5);
  source.set_clip(&first);  // the same clip changes nothing
  EXPECT_TRUE(source.isPlaying());
  source.set_clip(nullptr);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  source.Play();  // nothing to play
  EXPECT_FALSE(source.isPlaying());
}

// A slot whose clip was unloaded must read as stopped, not play a dead clip.
TEST(AudioSource, ADestroyedClipStopsTheSource) {
  kiln::Engine engine;
  kiln::AudioClip& clip = MakeClip(engine, 2);
  auto& source = MakeSource(engine, &clip);
  source.Play();
  engine.DestroyImmediate(&clip);
  // This is asked before the next step, so the source must notice the dead clip by itself and not
  // wait for an update.
  EXPECT_FALSE(source.isPlaying());
  engine.step(0.5);
  EXPECT_EQ(source.clip(), nullptr);
  EXPECT_EQ(source.time(), 0);
}

TEST(AudioSource, DisabledSourcesDoNotPlayAndDisablingStops) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, &MakeClip(engine, 2));
  source.Play();
  engine.step(0.5);
  source.set_enabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  source.set_enabled(true);  // plays on enable, as playOnAwake asks
  EXPECT_TRUE(source.isPlaying());
  // Deactivating the object stops the source just as disabling the component does, and
  // reactivating starts it again only if playOnAwake is set.
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.playOnAwake = false;
  source.gameObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
  engine.DestroyImmediate(&source.gameObject());
  // The audio system must drop a source along with its object, or it would go on counting one that
  // no longer exists.
  EXPECT_EQ(kiln::AudioSystem::Of(engine).source_count(), 0u);
}

// isPlaying covers one-shots as well as the clip, while time follows the clip alone. At pitch 2 a
// 1 s one-shot lasts 0.5 s, so it still sounds after 0.25 s and is over after 0.55 s.
TEST(AudioSource, OneShotsSoundBesideTheClipAndEndOnTheirOwn) {
  kiln::Engine engine;
  auto& source = MakeSource(engine, &MakeClip(engine, 5));
  source.set_pitch(2);
  source.PlayOneShot(&MakeClip(engine, 1), 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  engine.step(0.25);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);  // the source's own clip never started
  engine.step(0.3);  // 1.1 s of clip at pitch 2
  EXPECT_FALSE(source.isPlaying());
  source.PlayOneShot(&MakeClip(engine, 1));
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // A null one-shot is an error for the caller, unlike Play without a clip, which quietly does
  // nothing.
  EXPECT_THROW(source.PlayOneShot(nullptr), std::invalid_argument);
}

}  // namespace
