/*
 * Drives an audio source's volume over time along one falling curve, for a fade-in, a fade-out or
 * a closing fade. SetAudio arms a queue and resets its clocks; each Step then sets the volume for
 * the elapsed time before adding deltaTime. A queue disarms itself once its fades are done or its
 * source is gone, after which Step returns at once.
 */
#include "audio/audio_fade_queue.h"

#include <algorithm>

namespace vorn {

// Falls from 1 to 0, fastest at the start: halfway through it is 0.5^4 = 0.0625. A maxTime of zero
// or less counts as already finished, which also avoids the division.
float FadeOutCurve(float time, float maxTime) {
  float t = maxTime > 0 ? std::clamp(time / maxTime, 0.0f, 1.0f) : 1.0f;
  float rest = 1 - t;
  return rest * rest * rest * rest;
}

float OutQuintic(float t, float b, float c, float d) { return b + c * (1 - FadeOutCurve(t, d)); }

void AudioFadeQueue::SetAudio(kiln::AudioSource* audioSource, int index, float delay, float volume, float length,
                              float fadeInMaxTime, float fadeOutMaxTime) {
  audioSource_ = audioSource;
  index_ = index;
  volume_ = volume;
  fadeInMaxTime_ = fadeInMaxTime;
  fadeOutMaxTime_ = fadeOutMaxTime;
  time_ = 0;
  fadeInTime_ = 0;
  fadeOutTime_ = 0;
  fadeInStartTime_ = delay;
  // With delay 1, length 10 and a fade-out of 2, the fade-out starts at 9 and ends with the clip
  // at 11.
  if (audioSource && !audioSource->loop) fadeOutStartTime_ = delay + length - fadeOutMaxTime;
  fadeInUpdate_ = fadeInMaxTime > 0;
  fadeOutUpdate_ = fadeOutMaxTime > 0;
  update_ = fadeInUpdate_ || fadeOutUpdate_;
}

void AudioFadeQueue::StopAndFadeOut(float fadeOutTime) {
  bool looping = audioSource_ && audioSource_->loop;
  // A fade-out already under way on a non-looping source is left alone; restarting it would jump
  // the volume back up.
  if (!looping && fadeOutUpdate_ && fadeOutStartTime_ <= time_) return;
  fadeOutStartTime_ = time_;
  fadeOutTime_ = 0;
  if (fadeOutTime > 0)
    fadeOutMaxTime_ = fadeOutTime;
  else if (fadeOutMaxTime_ <= 0)
    fadeOutMaxTime_ = kDefaultFadeOut;
  fadeOutUpdate_ = true;
  update_ = true;
}

void AudioFadeQueue::Step(float deltaTime, float effectsVolume) {
  if (!update_) return;
  kiln::AudioSource* source = audioSource_.get();
  if (!source) {
    update_ = false;
    return;
  }
  float full = effectsVolume * volume_;
  if (fadeInUpdate_ && time_ >= fadeInStartTime_) {
    source->set_volume((1 - FadeOutCurve(fadeInTime_, fadeInMaxTime_)) * full);
    if (fadeInTime_ > fadeInMaxTime_) {
      source->set_volume(full);
      fadeInUpdate_ = false;
    } else {
      fadeInTime_ += deltaTime;
    }
  }
  // Runs after the fade-in block, so where the two overlap the fade-out's volume is the one that
  // stays.
  if (fadeOutUpdate_ && time_ >= fadeOutStartTime_) {
    source->set_volume(FadeOutCurve(fadeOutTime_, fadeOutMaxTime_) * full);
    if (fadeOutTime_ > fadeOutMaxTime_) {
      source->set_volume(0);
      source->loop = false;
      source->Stop();
      fadeOutUpdate_ = false;
    } else {
      fadeOutTime_ += deltaTime;
    }
  }
  time_ += deltaTime;
  update_ = fadeInUpdate_ || fadeOutUpdate_;
}

void AudioCloseQueue::SetAudio(kiln::AudioSource* audioSource, int index, float maxFadeTime) {
  audioSource_ = audioSource;
  index_ = index;
  maxFadeTime_ = maxFadeTime;
  // Fades from the current volume, so closing during another fade causes no jump.
  startVolume_ = audioSource ? audioSource->volume() : 0;
  fadeTime_ = 0;
  update_ = true;
}

// Returns true only on the step that stops the source; a vanished source ends the fade with false.
bool AudioCloseQueue::Step(float deltaTime) {
  if (!update_) return false;
  kiln::AudioSource* source = audioSource_.get();
  if (!source) {
    update_ = false;
    return false;
  }
  source->set_volume(startVolume_ * FadeOutCurve(fadeTime_, maxFadeTime_));
  if (fadeTime_ > maxFadeTime_) {
    source->Stop();
    update_ = false;
    return true;
  }
  fadeTime_ += deltaTime;
  return false;
}

}  // namespace vorn
