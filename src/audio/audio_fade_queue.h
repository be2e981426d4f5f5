#pragma once
// The envelopes the audio manager steps every frame while the game runs:
// one fade queue per effect slot (fade-in after the effect's delay, fade-out
// before its end or on request) and close jobs that fade a source to
// silence and stop it. All fades follow f(t) = (1 - t)^4. Main thread.

#include <cstdint>

#include "kiln/audio_source.h"
#include "kiln/object.h"

namespace vorn {

// f(time / maxTime), t clamped to 0..1.
float FadeOutCurve(float time, float maxTime);
// b + c * (1 - f(t / d)).
float OutQuintic(float t, float b, float c, float d);

class AudioFadeQueue {
 public:
  static constexpr float kDefaultFadeOut = 1.5f;

  // `length` is the clip's; the clock starts now. The fade-out of a source
  // that does not loop is timed from when it starts to sound, `delay` later.
  void SetAudio(kiln::AudioSource* audioSource, int index, float delay, float volume, float length,
                float fadeInMaxTime, float fadeOutMaxTime);
  // Fades out from now; a one-shot already fading out is left alone.
  void StopAndFadeOut(float fadeOutTime);
  // One frame; `effectsVolume` is 0 while effects are off.
  void Step(float deltaTime, float effectsVolume);

  bool running() const { return update_; }
  float clock() const { return time_; }

 private:
  bool update_ = false;
  float time_ = 0;
  kiln::Ref<kiln::AudioSource> audioSource_;
  int index_ = -1;
  float volume_ = 1;
  float fadeInTime_ = 0, fadeInMaxTime_ = 0, fadeInStartTime_ = 0;
  float fadeOutTime_ = 0, fadeOutMaxTime_ = 0, fadeOutStartTime_ = 0;
  bool fadeInUpdate_ = false, fadeOutUpdate_ = false;
};

class AudioCloseQueue {
 public:
  // Starts from the source's current volume.
  void SetAudio(kiln::AudioSource* audioSource, int index, float maxFadeTime);
  // One frame; true when the job ended now (the source stopped).
  bool Step(float deltaTime);

  bool running() const { return update_; }
  int index() const { return index_; }

 private:
  float fadeTime_ = 0;
  float maxFadeTime_ = 0;
  float startVolume_ = 1;
  int index_ = -1;
  kiln::Ref<kiln::AudioSource> audioSource_;
  bool update_ = false;
};

}  // namespace vorn
