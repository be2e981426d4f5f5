/*
 * Runs a source's playback as a small state machine: Play and PlayDelayed set the state, start
 * position and delay, and Advance moves them on when AudioSystem calls it. OnEnable registers the
 * source for those calls and OnDisable stops and removes it. Pause is a flag apart from the state,
 * so unpausing carries on from the held delay or position. One-shots run in their own list beside
 * the main clip but share its pause flag and pitch.
 */
#include "kiln/audio_source.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "kiln/audio_system.h"
#include "kiln/engine.h"

namespace kiln {

void AudioSource::set_clip(AudioClip* clip) {
  // Setting the clip already held leaves it playing, while a new one needs a fresh Play. One-shots
  // stay in their list either way.
  if (clip == clip_.get()) return;
  state_ = State::Stopped;
  paused_ = false;
  time_ = 0;
  delay_left_ = 0;
  clip_ = Ref<AudioClip>(clip);
}

void AudioSource::set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::set_pitch(float pitch) { pitch_ = std::clamp(pitch, -3.0f, 3.0f); }
void AudioSource::set_spatialBlend(float blend) { spatial_blend_ = std::clamp(blend, 0.0f, 1.0f); }
void AudioSource::set_dopplerLevel(float level) { doppler_level_ = std::clamp(level, 0.0f, 5.0f); }
void AudioSource::set_minDistance(float distance) { min_distance_ = std::max(distance, 0.0f); }
void AudioSource::set_maxDistance(float distance) { max_distance_ = std::max(distance, 0.0f); }
void AudioSource::set_priority(int priority) { priority_ = std::clamp(priority, 0, 256); }

double AudioSource::ClipLength() const {
  const AudioClip* c = clip_.get();
  return c && c->frequency() > 0 ? static_cast<double>(c->samples()) / c->frequency() : 0.0;
}

void AudioSource::set_time(float seconds) {
  if (!clip_) return;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, ClipLength());
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  return (state_ != State::Stopped && clip_) || !one_shots_.empty();
}

bool AudioSource::CanPlay(const char* what) {
  if (isActiveAndEnabled()) return true;
  engine().debug().LogWarning(fmt::format(
      "AudioSource.{}: the source on '{}' is disabled or its object inactive; nothing plays", what, gameObject().name()));
  return false;
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delay) {
  if (!CanPlay("Play") || !clip_) return;
  paused_ = false;
  time_ = pitch_ < 0 ? ClipLength() : 0;
  delay_left_ = std::max(0.0f, delay);
  state_ = delay_left_ > 0 ? State::Delayed : State::Playing;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) throw std::invalid_argument("AudioSource.PlayOneShot needs a clip");
  if (!CanPlay("PlayOneShot")) return;
  const double length = clip->frequency() > 0 ? static_cast<double>(clip->samples()) / clip->frequency() : 0.0;
  // A clip of no length is dropped, as it has nothing to sound. A paused source still takes the
  // shot, which waits for the pause to end.
  if (length > 0) one_shots_.push_back({Ref<AudioClip>(clip), volumeScale, length});
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  state_ = State::Stopped;
  paused_ = false;
  time_ = 0;
  delay_left_ = 0;
  one_shots_.clear();
}

void AudioSource::OnEnable() {
  AudioSystem::Of(engine()).Add(*this);
  // Play checks isActiveAndEnabled(), so that must already be true when this hook runs, or
  // playOnAwake would only log a warning.
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioSystem::Of(engine()).Remove(*this);
}

void AudioSource::Advance(double seconds) {
  if (paused_) return;
  const double speed = std::abs(static_cast<double>(pitch_));
  // This comes before the test for Stopped because one-shots sound without the main clip. The sign
  // of the pitch doesn't matter to them: at pitch -2 a 0.5 s frame takes 1 s off what remains.
  std::erase_if(one_shots_, [&](OneShot& shot) {
    shot.remaining -= seconds * speed;
    return shot.remaining <= 0 || !shot.clip;
  });
  if (state_ == State::Stopped) return;
  if (!clip_) {  // the clip was destroyed under it
    state_ = State::Stopped;
    time_ = 0;
    return;
  }
  if (state_ == State::Delayed) {
    // The delay ignores the pitch. With 0.1 s left, a 0.25 s frame gives -0.15, so 0.15 s goes on
    // to move the clip.
    delay_left_ -= seconds;
    if (delay_left_ > Time::kSlack) return;
    // The rest of the frame plays; a delay ended within the slack leaves
    // nothing, not a step back before the start.
    seconds = std::max(0.0, -delay_left_);
    delay_left_ = 0;
    state_ = State::Playing;
  }
  const double length = ClipLength();
  if (length <= 0) {
    state_ = State::Stopped;
    time_ = 0;
    return;
  }
  time_ += seconds * pitch_;
  if (time_ >= 0 && time_ < length) return;
  if (loop) {
    // In a 4 s clip, 9.5 wraps to 1.5. Played backwards, -1 stays -1 after fmod, so the length is
    // added to give 3.
    time_ = std::fmod(time_, length);
    if (time_ < 0) time_ += length;
    return;
  }
  state_ = State::Stopped;
  time_ = 0;
}

}  // namespace kiln
