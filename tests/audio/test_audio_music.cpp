/*
 * Tests the music side of the audio manager: the cross-fade between two sources, tracks whose
 * package must first be downloaded, the music switch, reset and pause. Music() gives the source of
 * the current track, so a pointer to the old source has to be taken before the next PlayBGM. Most
 * tests end by counting clip references, because a track that is replaced, superseded or reset has
 * to give its own back.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace vorn_test {
namespace {

using vorn::FadeOutCurve;

class AudioMusic : public AudioFixture {};

TEST_F(AudioMusic, CrossFadeFollowsTheCurveAndUnloadsTheOldTrack) {
  manager->PlayBGM(kTrackA);
  Seconds(4);
  ASSERT_FALSE(manager->crossfading());
  kiln::AudioSource* first = &Music();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FLOAT_EQ(first->volume(), 1);
  EXPECT_EQ(Held(kTrackA, 0), 1);

  manager->PlayBGM(kTrackB, true, false, false, 0.5f);
  kiln::AudioSource* second = &Music();
  ASSERT_NE(first, second);
  ASSERT_TRUE(manager->crossfading());
  // Each frame's step uses the elapsed time before it grows.
  Frames(76);  // elapsed 1.5 s at the last step
  // Half way through 3 s the old track is at 0.0625 and the new one at 0.9375 of its target 0.5,
  // about 0.469.
  EXPECT_NEAR(first->volume(), FadeOutCurve(1.5f, 3), 1e-4);
  EXPECT_NEAR(second->volume(), (1 - FadeOutCurve(1.5f, 3)) * 0.5f, 1e-4);
  Seconds(1.6f);
  EXPECT_FALSE(manager->crossfading());
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(first->clip(), nullptr);
  EXPECT_EQ(Held(kTrackA, 0), 0) << "the old track's reference is given back";
  EXPECT_NEAR(second->volume(), 0.5f, 1e-6);
}

TEST_F(AudioMusic, SamePathPlaysOnlyWhenStopped) {
  manager->PlayBGM(kTrackA);
  Seconds(4);
  kiln::AudioSource* source = &Music();
  // While the track plays, the whole request is ignored, its new volume included. After StopBGM
  // the same call restarts the track on the same source at 0.25, with no cross-fade.
  manager->PlayBGM(kTrackA, true, false, false, 0.25f);
  EXPECT_FALSE(manager->crossfading()) << "already playing: nothing";
  EXPECT_FLOAT_EQ(source->volume(), 1);
  manager->StopBGM();
  manager->PlayBGM(kTrackA, true, false, false, 0.25f);
  EXPECT_EQ(&Music(), source);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_EQ(Held(kTrackA, 0), 1) << "no second reference for the same track";
}

TEST_F(AudioMusic, OnlyTheNewestOfTwoDownloadingTracksPlays) {
  manager->PlayBGM(kFarA);
  manager->PlayBGM(kFarB);
  Frames(3);
  // The older request completes first, so its clip is ready while the newer one is still missing;
  // it must not start.
  ASSERT_TRUE(Deliver("ui/fara.bytes"));
  ASSERT_TRUE(Deliver("ui/farb.bytes"));
  ASSERT_TRUE(StepUntil([&] { return Music().clip() != nullptr; }));
  EXPECT_EQ(Music().clip()->name(), "far_b");
  Seconds(4);
  EXPECT_EQ(Held(kFarA, 0), 0) << "the superseded load gives its reference back";
  EXPECT_EQ(Held(kFarB, 0), 1) << "the playing track keeps exactly one";
}

TEST_F(AudioMusic, MusicOffHoldsAfterADownloadAndOnResumesTheLastTrack) {
  manager->PlayBGM(kFarA);
  Frames(3);
  manager->SetMusicOn(false);
  // The download still completes with music off, which leaves the package on the device.
  // SetMusicOn(true) can then start the track at once, without a frame passing.
  ASSERT_TRUE(Deliver("ui/fara.bytes"));
  Seconds(1);
  EXPECT_EQ(Music().clip(), nullptr) << "music switched off while downloading";
  EXPECT_EQ(Held(kFarA, 0), 0);

  manager->SetMusicOn(true);
  EXPECT_TRUE(Music().isPlaying()) << "the last path, now local, plays";
  manager->SetMusicOn(false);
  EXPECT_FALSE(Music().isPlaying());
  manager->PlayBGM(kTrackB);
  EXPECT_EQ(Music().clip(), nullptr) << "off: the request only unloads";
  manager->PlayBGM(kTrackB, true, true);
  EXPECT_NE(Music().clip(), nullptr) << "forced";
}

TEST_F(AudioMusic, FadeOutStopWithoutAClipFadesTheMusicOut) {
  manager->PlayBGM(kTrackA);
  Seconds(4);
  kiln::AudioSource* source = &Music();
  manager->PlayBGM("", true, false, true);
  // The fade-out takes the same 3 s as a cross-fade; afterwards the source is stopped and the
  // reference returned.
  Seconds(3.2f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Held(kTrackA, 0), 0);
}

TEST_F(AudioMusic, ResetDuringADownloadDropsTheCompletion) {
  manager->PlayBGM(kFarA);
  Frames(3);
  // `manager` refers to the manager taken down here and must not be used again in this test.
  // Existing() merely looks, while Instance() below makes a new manager.
  vorn::AudioManager::Reset();
  EXPECT_EQ(vorn::AudioManager::Existing(), nullptr);
  EXPECT_EQ(engine.Find("AudioController"), nullptr);
  ASSERT_TRUE(Deliver("ui/fara.bytes"));
  Seconds(1);
  EXPECT_EQ(vorn::AudioManager::Existing(), nullptr) << "a late completion makes nothing";
  EXPECT_EQ(Held(kFarA, 0), 0);
  vorn::AudioManager& fresh = vorn::AudioManager::Instance();
  EXPECT_EQ(fresh.SFXSource(0), nullptr) << "slots come with LoadSFXObj again";
}

TEST_F(AudioMusic, ResetGivesBackEveryClip) {
  manager->PlayBGM(kTrackA);
  Play(kShort, {.loop = true});
  Play(kShort);
  // Two slots playing the same clip hold one reference apiece, so the reset has to release per
  // slot, not per path.
  EXPECT_EQ(Held(kShort, 0), 2);
  vorn::AudioManager::Reset();
  EXPECT_EQ(Held(kTrackA, 0), 0);
  EXPECT_EQ(Held(kShort, 0), 0);
}

TEST_F(AudioMusic, PausedGameStopsEnvelopesButNotTheCrossFade) {
  manager->PlayBGM(kTrackA);
  Seconds(4);
  int index = Play(kLong, {.loop = true, .fadeInTime = 1});
  manager->PlayBGM(kTrackB);
  // No frame has passed since Play, so the fade-in is still at 0 when the pause begins. It needs
  // its full second after the pause ends, which the last 1.2 s cover.
  manager->SetPause(true);
  Seconds(3.2f);
  EXPECT_FALSE(manager->crossfading()) << "the cross-fade goes on";
  EXPECT_FLOAT_EQ(Slot(index).volume(), 0) << "the fade-in stands still";
  manager->SetPause(false);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(Slot(index).volume(), 1);
}

}  // namespace
}  // namespace vorn_test
