#pragma once
// A source that plays clips on the engine's clock. Nothing is heard: the
// source keeps its play state and position, which the audio clock advances
// by each frame's real (unscaled) time times the pitch, as the mixer runs
// beside the game's time scale. Main thread only.

#include <cstdint>
#include <vector>

#include "kiln/assets/audio_clip.h"
#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace kiln {

enum class AudioRolloffMode : int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
 public:
  AudioClip* clip() const { return clip_.get(); }
  // Another clip (or none) stops what the source was playing.
  void set_clip(AudioClip* clip);

  // Setters clamp to the engine's ranges.
  float volume() const { return volume_; }
  void set_volume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);  // -3..3; below 0 plays backwards
  float spatialBlend() const { return spatial_blend_; }
  void set_spatialBlend(float blend);  // 0 (2D) .. 1 (3D)
  float dopplerLevel() const { return doppler_level_; }
  void set_dopplerLevel(float level);  // 0..5
  float minDistance() const { return min_distance_; }
  void set_minDistance(float distance);  // >= 0
  float maxDistance() const { return max_distance_; }
  void set_maxDistance(float distance);  // >= 0
  int priority() const { return priority_; }
  void set_priority(int priority);  // 0 (highest) .. 256
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  // Position in the clip, in seconds; 0 without a clip. Setting clamps to
  // the clip's length.
  float time() const { return static_cast<float>(time_); }
  void set_time(float seconds);

  // True from Play (or PlayDelayed, while the delay runs) until the clip
  // ends or the source is stopped or paused; also while a one-shot sounds.
  bool isPlaying() const;

  // A disabled source, or one on an inactive object, does not play (logged).
  void Play();  // from the start (the end when the pitch is negative)
  void PlayDelayed(float delay);  // seconds of audio time; below 0 counts as 0
  // Sounds `clip` once beside the source's own clip, leaving clip and time
  // alone. Misuse (no clip) throws std::invalid_argument.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();  // one-shots too; the position returns to 0

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  // Advances by `seconds` of audio time.
  void Advance(double seconds);
  bool CanPlay(const char* what);
  double ClipLength() const;

  enum class State { Stopped, Delayed, Playing };
  struct OneShot {
    Ref<AudioClip> clip;
    float volumeScale;
    double remaining;  // seconds of clip left
  };

  Ref<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  float spatial_blend_ = 0;
  float doppler_level_ = 1;
  float min_distance_ = 1;
  float max_distance_ = 500;
  int priority_ = 128;
  State state_ = State::Stopped;
  bool paused_ = false;
  double time_ = 0;
  double delay_left_ = 0;
  std::vector<OneShot> one_shots_;
};

}  // namespace kiln
