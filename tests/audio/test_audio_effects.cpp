/*
 * Drives the audio manager's effect slots: which slot an effect gets, what it evicts, how it ducks
 * or closes the music, and how fades, speeds and volumes reach the slot's source. A test starts
 * sounds through Play or the manager, moves the virtual clock with Frames or Seconds, then reads
 * the slot and the clip references still held. The clock stands still between those steps, so a
 * value read straight after a call shows what the call itself did. Music and effects share one
 * manager, which is why several tests first let the music's cross-fade end.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio_fixture.h"
#include "core/service_registry.h"
#include "kiln/game_object.h"
#include "quarl/ui_play_sound.h"
#include "kiln/transform.h"

namespace vorn_test {
namespace {

using vorn::AudioManager;
using vorn::DuckingState;
using vorn::SFXRequest;

class AudioEffects : public AudioFixture {
 protected:
  // Music playing at full scale, its cross-fade over.
  void StartMusic() {
    // 3.2 s is 160 frames, a little more than the 3 s cross-fade, so the music is at its target
    // volume before a test measures it.
    manager->PlayBGM(kTrackA);
    Seconds(3.2f);
    // A failed ASSERT in a helper leaves the helper alone; the calling test would still run on.
    ASSERT_FALSE(manager->crossfading());
  }
};

TEST_F(AudioEffects, SlotsAreMadeFromTheTemplate) {
  for (int i = 0; i < AudioManager::SFXNum; ++i) {
    ASSERT_NE(manager->SFXSource(i), nullptr) << i;
    EXPECT_EQ(Slot(i).gameObject().name(), fmt::format("SFX{0:02}", i));
    EXPECT_EQ(Slot(i).transform().parent(), &manager->transform());
  }
  // SFXNum is the first index past the slots, so it must give null rather than a slot.
  EXPECT_EQ(manager->SFXSource(AudioManager::SFXNum), nullptr);
  EXPECT_EQ(manager->SFXSource(-1), nullptr);
}

TEST_F(AudioEffects, ThirtyFirstEffectReplacesTheLowestPriority) {
  for (int i = 0; i < AudioManager::SFXNum; ++i) {
    // Slot 0 gets priority 5, slots 1 and 2 get 3, the other slots 9. An effect of priority 7
    // therefore replaces slot 1, the next one slot 2, and after that slot 0 holds the lowest
    // value.
    int priority = i == 0 ? 5 : i == 1 || i == 2 ? 3 : 9;
    ASSERT_EQ(Play(kLong, {.priority = priority}), i);
  }
  // The unused second argument picks the overload that counts references; Held with one argument
  // reads the bytes of a withheld package instead.
  EXPECT_EQ(Held(kLong, 0), 30);
  EXPECT_EQ(Play(kOther, {.priority = 7}), 1) << "the first slot of priority 3";
  EXPECT_EQ(manager->SlotPath(1), kOther);
  EXPECT_EQ(Held(kLong, 0), 29) << "the evicted effect gave its reference back";
  EXPECT_EQ(Play(kOther, {.priority = 7}), 2);
  EXPECT_EQ(Play(kOther), 0) << "then priority 5";
}

TEST_F(AudioEffects, AllTopPriorityReplacesTheShortestPlayed) {
  constexpr int kTop = std::numeric_limits<int>::max();
  for (int i = 0; i < AudioManager::SFXNum; ++i) {
    Play(kLong, {.priority = kTop});
    // Slots start one frame apart, with one more frame after slot 16. The whole loop lasts 31
    // frames, 0.62 s, so no 4 s clip has ended and the choice rests on time played alone.
    if (i == 16) Frames(1);
    Frames(1);
  }
  // Slot 29 started last.
  EXPECT_EQ(Play(kOther, {.priority = kTop}), 29);
}

TEST_F(AudioEffects, FinishedEffectsFreeTheirSlots) {
  int index = Play(kShort);
  ASSERT_EQ(index, 0);
  // The clip lasts 1 s. Nobody calls StopSFX: the manager has to notice the end while frames pass,
  // free the slot and give the reference back.
  Seconds(1.2f);
  EXPECT_FALSE(manager->SlotTaken(index));
  EXPECT_EQ(Held(kShort, 0), 0);
  EXPECT_EQ(Play(kShort), 0) << "the first free slot again";
}

TEST_F(AudioEffects, DuckingLowersTheMusicAndReleasesIt) {
  StartMusic();
  int index = -1;
  ASSERT_TRUE(manager->PlayCSFX(kLong, index, {.loop = true}));
  Seconds(1);
  EXPECT_NEAR(Music().volume(), 1 - AudioManager::kDuckVolDecrease, 0.01) << "about 0.29 in the first second";
  Seconds(1);
  EXPECT_EQ(manager->duckingState(), DuckingState::Extend);
  float held = Music().volume();
  EXPECT_NEAR(held, 1 - AudioManager::kDuckVolDecrease, 0.01) << "and stays there";

  // The second effect has another path, yet it must land in the running 'C' slot and leave the
  // music ducked.
  int again = -1;
  ASSERT_TRUE(manager->PlayCSFX(kOther, again, {.loop = true}));
  EXPECT_EQ(again, index) << "a second 'C' effect takes the same slot";
  EXPECT_EQ(manager->cIndex(), index);
  Seconds(0.5f);
  // Measured against the level read earlier with a tight tolerance, so a duck that began again
  // from full volume would fail here.
  EXPECT_NEAR(Music().volume(), held, 1e-5) << "ducking continues";

  manager->StopSFX(index);
  // Half a second lies inside the one-second release, so the volume is between the ducked level
  // and full. The next 0.6 s bring the total to 1.1 s, past its end.
  Seconds(0.5f);
  EXPECT_GT(Music().volume(), held);
  EXPECT_LT(Music().volume(), 1);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Music().volume(), 1) << "back to target after a second";
}

TEST_F(AudioEffects, DuckingNeverGoesBelowItsFloorOrTheTarget) {
  struct Case {
    float musicVolume, floor;
  } cases[] = {{0.25f, 0.2f}, {0.1f, 0.1f}};
  for (const Case& c : cases) {
    manager->SetMusicVolume(c.musicVolume);
    // In the second round the track is still playing, so this PlayBGM starts nothing new and the
    // call mainly lets time pass.
    StartMusic();
    int index = -1;
    ASSERT_TRUE(manager->PlayCSFX(kLong, index, {.loop = true}));
    Seconds(1.5f);
    EXPECT_NEAR(Music().volume(), c.floor, 1e-5) << c.musicVolume;
    manager->StopSFX(index);
    // Lets the one-second release finish, so the next case does not start on a half-ducked volume.
    Seconds(1.2f);
  }
}

TEST_F(AudioEffects, BEffectNeverOverlapsItself) {
  int first = -1, second = -1;
  ASSERT_TRUE(manager->PlayBSFX(kLong, first));
  Seconds(1);
  float played = Slot(first).time();
  // Another path is asked for, but the running 'B' effect still wins: the call returns true and
  // reports the slot already in use. No frame passes in between, so an unchanged play time proves
  // that the clip was not restarted.
  ASSERT_TRUE(manager->PlayBSFX(kShort, second));
  EXPECT_EQ(second, first);
  EXPECT_EQ(manager->SlotPath(first), kLong) << "nothing new starts";
  EXPECT_FLOAT_EQ(Slot(first).time(), played);
  EXPECT_EQ(Held(kShort, 0), 0) << "no load for a refused repeat";
}

TEST_F(AudioEffects, EffectsOffRefusesOneShotsAndSilencesLoops) {
  manager->SetSoundOn(false);
  // Starts at 7 so that the -1 below must have been written by the refused call; the index is set
  // again before each of the next three calls for the same reason.
  int index = 7;
  EXPECT_FALSE(manager->PlaySFX(kShort, index));
  EXPECT_EQ(index, -1);
  const std::string path = kShort;
  index = 7;
  EXPECT_FALSE(manager->PlayBSFX(path, index));
  EXPECT_EQ(index, -1);
  index = 7;
  EXPECT_FALSE(manager->PlayCSFX(path, index));
  EXPECT_EQ(index, -1);
  index = 7;
  EXPECT_FALSE(manager->PlaySFXCloseBGM(path, index));
  EXPECT_EQ(index, -1);
  ASSERT_TRUE(manager->PlaySFX(kLong, index, {.volume = 0.5f, .loop = true}));
  EXPECT_TRUE(Slot(index).isPlaying()) << "a loop starts";
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0) << "but is not heard while effects are off";
  int faded = -1;
  // A fade-in writes the volume on later frames, so it could make a silenced loop audible. After 1
  // s the 0.5 s fade is over and the volume must still be zero.
  ASSERT_TRUE(manager->PlaySFX(kLong, faded, {.loop = true, .fadeInTime = 0.5f}));
  Seconds(1);
  EXPECT_FLOAT_EQ(Slot(faded).volume(), 0);
  manager->SetSoundOn(true);
  // Turning effects on restores the slot's own 0.5 at once, with no frame in between. The global
  // volume then multiplies it: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0.5f);
  manager->SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0.25f);
  manager->SetSoundVolume(7);
  EXPECT_FLOAT_EQ(manager->SoundVolume(), 1) << "clamped";
  EXPECT_EQ(manager->PlayQUARLSFX(nullptr, 1), nullptr);
  manager->SetSoundOn(false);
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0);
}

TEST_F(AudioEffects, CloseJobStartsFromTheMusicsVolumeAndResumesTheHeldEffect) {
  manager->SetMusicVolume(0.3f);
  StartMusic();
  kiln::AudioSource* music = &Music();
  int index = -1;
  ASSERT_TRUE(manager->PlaySFXCloseBGM(kShort, index));
  EXPECT_TRUE(manager->SlotHeld(index));
  EXPECT_EQ(manager->currUseIndex(), index);
  EXPECT_FALSE(Slot(index).isPlaying()) << "waits for the music";
  // The peak is taken over each frame because a jump lasting one frame would be gone by the end of
  // the fade.
  float loudest = 0;
  for (int i = 0; i < 38; ++i) {  // 0.76 s
    Frames(1);
    loudest = std::max(loudest, music->volume());
  }
  EXPECT_LE(loudest, 0.3f + 1e-6) << "no jump to full scale";
  // 40 frames, 0.8 s, have now passed. The close job is over: the music has stopped, and the held
  // effect has lost its flag and started in the same stretch.
  Frames(2);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(manager->SlotHeld(index));
  EXPECT_TRUE(Slot(index).isPlaying()) << "the effect starts when the music is silent";
  EXPECT_LT(Slot(index).time(), 0.1f) << "from its beginning";
  // The 1 s effect ends well within these 3 s, so this also shows that its end does not bring the
  // music back.
  Seconds(3);
  EXPECT_FALSE(music->isPlaying()) << "the music stays stopped";
}

TEST_F(AudioEffects, HeldSlots) {
  StartMusic();
  int first = -1, second = -1;
  ASSERT_TRUE(manager->PlaySFXCloseBGM(kShort, first));
  // 0.1 s in, the music is still fading. The second request must drop the first held effect
  // together with its reference, or that effect would keep a slot that never plays.
  Frames(5);
  ASSERT_TRUE(manager->PlaySFXCloseBGM(kOther, second));
  EXPECT_EQ(second, first) << "the first held slot was released and is free again";
  EXPECT_EQ(manager->SlotPath(second), kOther);
  EXPECT_EQ(Held(kShort, 0), 0);
  EXPECT_EQ(manager->currUseIndex(), second);
  Seconds(1);
  EXPECT_TRUE(Slot(second).isPlaying());
  EXPECT_EQ(Slot(second).clip()->name(), "other");

  // An evicted held slot loses its flag and is not resumed later.
  manager->PlayBGM(kTrackB, true, true);
  // By now the 2 s effect from above has ended, so the slots are free again and the new music has
  // finished its cross-fade.
  Seconds(3.2f);
  int held = -1;
  ASSERT_TRUE(manager->PlaySFXCloseBGM(kLong, held, {.priority = -1}));
  // One slot is held at priority -1, so 29 of these effects fill the free slots and the thirtieth
  // has to evict the held one.
  for (int i = 0; i < AudioManager::SFXNum; ++i) {
    int index = -1;
    manager->PlaySFX(kLong, index, {.priority = 4});
  }
  EXPECT_FALSE(manager->SlotHeld(held));
  EXPECT_EQ(manager->currUseIndex(), -1);
  // Long enough for the close job to run out. Its end must not act on the evicted slot, which now
  // belongs to another effect.
  Seconds(1);
  EXPECT_FALSE(manager->SlotHeld(held));
}

TEST_F(AudioEffects, IndexesOutsideTheSlotsDoNothing) {
  int index = Play(kLong, {.loop = true});
  // 30 is the first index past the slots; the two extremes would expose arithmetic done on an
  // index before its range check. The looping effect shows that no real slot was touched instead.
  for (int bad : {-1, 30, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    manager->StopSFX(bad, true, 1);
    manager->StopSFX(bad);
    manager->PlaySFX(bad);
    manager->SetSFXSourceVolume(bad, 0.1f);
    EXPECT_FALSE(manager->SlotTaken(bad));
    EXPECT_FALSE(manager->SlotHeld(bad));
  }
  EXPECT_TRUE(Slot(index).isPlaying());
  EXPECT_FLOAT_EQ(Slot(index).volume(), 1);
}

TEST_F(AudioEffects, DelayedEffectFadesInAfterItsDelayAndOutBeforeItsEnd) {
  int index = Play(kLong, {.delay = 1, .fadeInTime = 0.5f, .fadeOutTime = 1});
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0);
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0) << "silent through the delay";
  // Clock 1.7: the delay ended at 1 and the fade-in at 1.5.
  Seconds(0.8f);
  EXPECT_FLOAT_EQ(Slot(index).volume(), 1);
  Seconds(2.2f);  // clock 3.9: the clip has sounded 2.9 of its 4 s
  EXPECT_FLOAT_EQ(Slot(index).volume(), 1) << "the fade-out waits for the last second of sound";
  // Clock 4.5, half way through the fade-out that runs from 4 to 5. The last 0.6 s take the clock
  // to 5.1, past the end of the sound.
  Seconds(0.6f);
  EXPECT_LT(Slot(index).volume(), 0.5f);
  EXPECT_TRUE(Slot(index).isPlaying());
  Seconds(0.6f);
  EXPECT_FALSE(Slot(index).isPlaying());
}

TEST_F(AudioEffects, LoopFlagOfTheNewEffectDecidesItsFadeOut) {
  int looping = Play(kShort, {.loop = true});
  manager->StopSFX(looping);
  Frames(1);
  ASSERT_FALSE(manager->SlotTaken(looping));
  // The same slot again, now a one-shot: its fade-out is timed from its
  // own length even though the slot's previous effect looped.
  int index = Play(kLong, {.fadeOutTime = 1});
  ASSERT_EQ(index, looping);
  // Half a second into the last second of the 4 s clip: the curve is at 0.0625 there, well under
  // the limit. A loop flag left over from the first effect would keep the volume at 1.
  Seconds(3.5f);
  EXPECT_LT(Slot(index).volume(), 0.5f);
}

TEST_F(AudioEffects, StopWithFadeOut) {
  int index = Play(kLong, {.loop = true});
  manager->StopSFX(index, true);
  // With no fade length in the request or the call, 1.5 s applies: still playing at 1.4 s, stopped
  // at 1.6 s.
  Seconds(1.4f);
  EXPECT_TRUE(Slot(index).isPlaying());
  Seconds(0.2f);
  EXPECT_FALSE(Slot(index).isPlaying()) << "1.5 s without a length";
}

TEST_F(AudioEffects, FollowsAnObjectUntilItIsDestroyed) {
  kiln::GameObject& target = engine.CreateGameObject("target");
  target.transform().set_position({1, 2, 3});
  int index = Play(kLong, {.loop = true, .playObj = &target.transform()});
  EXPECT_FLOAT_EQ(Slot(index).spatialBlend(), 1);
  target.transform().set_position({4, 5, 6});
  Frames(1);
  EXPECT_EQ(Slot(index).transform().position(), kiln::Vector3(4, 5, 6));
  engine.DestroyImmediate(&target);
  // These frames would read the destroyed transform if the slot still followed it. The sound goes
  // on at the last position it was given.
  Frames(2);
  EXPECT_EQ(Slot(index).transform().position(), kiln::Vector3(4, 5, 6));
  EXPECT_TRUE(Slot(index).isPlaying());

  int placed = Play(kLong, {.position = kiln::Vector3(7, 8, 9), .distance = 12});
  EXPECT_EQ(Slot(placed).transform().position(), kiln::Vector3(7, 8, 9));
  EXPECT_FLOAT_EQ(Slot(placed).maxDistance(), 12);
  // With neither an object nor a position the effect is not spatial, and the distance is 50, not
  // the 12 given to the effect before it.
  int flat = Play(kLong);
  EXPECT_FLOAT_EQ(Slot(flat).spatialBlend(), 0);
  EXPECT_FLOAT_EQ(Slot(flat).maxDistance(), 50);
}

TEST_F(AudioEffects, SpeedsAndVolumes) {
  int own = Play(kLong, {.selfSpeed = 2});
  int fixed = Play(kLong, {.selfSpeed = 1.5f, .ignoreGlobalSpeed = true});
  manager->SetSFXGlobalSpeed(0.5f);
  // Own speed times global speed: 2 * 0.5 = 1. The other effect ignores the global speed and keeps
  // 1.5, and an effect started after the change gets the same product.
  EXPECT_FLOAT_EQ(Slot(own).pitch(), 1);
  EXPECT_FLOAT_EQ(Slot(fixed).pitch(), 1.5f);
  int later = Play(kLong, {.selfSpeed = 2});
  EXPECT_FLOAT_EQ(Slot(later).pitch(), 1);
  manager->SetSoundVolume(0.5f);
  // SetSFXSourceVolume scales by the global volume, 0.5 * 0.5 = 0.25, but changes the source
  // alone. The next SetSoundVolume works from the volume of the request, 1, and so overwrites it.
  manager->SetSFXSourceVolume(own, 0.5f);
  EXPECT_FLOAT_EQ(Slot(own).volume(), 0.25f);
  manager->SetSoundVolume(1);
  EXPECT_FLOAT_EQ(Slot(own).volume(), 1) << "the stored own volume did not change";
}

TEST_F(AudioEffects, MissingClipsPlayNothing) {
  struct Case {
    const char* path;
  } cases[] = {{""}, {"ui/sfx/none.wav"}, {"ui/nowhere/x.wav"}, {"../../etc/passwd"}, {"ui/sfx/\x01.wav"}};
  for (const Case& c : cases) {
    // Set before each case so that -1 must come from the failed call.
    int index = 5;
    EXPECT_FALSE(manager->PlaySFX(c.path, index)) << c.path;
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(manager->PlayCSFX(c.path, index));
    EXPECT_FALSE(manager->PlayBSFX(c.path, index));
  }
  EXPECT_FALSE(manager->SlotTaken(0));
  // Work left behind by a failed request would run in these frames.
  Frames(2);
}

TEST_F(AudioEffects, ClickSoundsUseASlot) {
  // 500 samples at 1000 per second make 0.5 s, so the slot is free again after 0.6 s. The clip was
  // created in the engine, not loaded from a path, and freeing its slot must raise no error.
  auto& clip = engine.CreateObject<kiln::AudioClip>("click", 500, 1, 1000);
  kiln::AudioSource* source = manager->PlayQUARLSFX(&clip, 0.5f);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source, manager->SFXSource(0));
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  Seconds(0.6f);
  EXPECT_FALSE(manager->SlotTaken(0));
  EXPECT_TRUE(errors.empty());

  // The toolkit's play-sound component reaches the manager through the hook.
  auto& sound = engine.CreateGameObject("button").AddComponent<quarl::UIPlaySound>();
  sound.audioClip = &clip;
  sound.volume = 0.8f;
  sound.Play();
  ASSERT_TRUE(manager->SlotTaken(0));
  EXPECT_EQ(Slot(0).clip(), &clip);
  EXPECT_FLOAT_EQ(Slot(0).volume(), 0.8f);
}

TEST_F(AudioEffects, StartUpStepLoadsTheSlotsOfANewManager) {
  // The fixture's `manager` pointer refers to the manager taken down here, so the rest of the test
  // goes through Existing().
  AudioManager::Reset();
  vorn::ServiceRegistry::Instance().RunRun(vorn::RunSlot::SoundEffects);
  AudioManager* fresh = AudioManager::Existing();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->SFXSource(29), nullptr);
  EXPECT_EQ(engine.Find("AudioController/AudioListener") != nullptr, true);
  // The slot index is not needed: the temporary int lives until the end of this statement and
  // takes the result.
  fresh->PlaySFX(kLong, *std::make_unique<int>(), {.loop = true});
  // The resource module's reset takes the manager down before the loaders.
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::ResModule);
  EXPECT_EQ(AudioManager::Existing(), nullptr);
  // The message is evaluated on failure alone, when `errors` has a first element to show.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace vorn_test
