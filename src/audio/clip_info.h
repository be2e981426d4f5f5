#pragma once
// How a clip is to be played on a source: the manager fills one record,
// plays it and clears it, so a play request allocates nothing.

#include <optional>

#include "kiln/assets/audio_clip.h"
#include "kiln/object.h"

namespace kiln {
class AudioSource;
}

namespace vorn {

struct ClipInfo {
  static constexpr float kDefaultDistance = 50;

  kiln::Ref<kiln::AudioClip> Clip;
  float Volume = 1;
  float Pitch = 1;
  float PanLevel = 1;  // spatial blend: 0 for 2D, 1 for 3D
  bool Loop = false;
  std::optional<float> DelaySecond;
  std::optional<float> Distance = kDefaultDistance;  // maximum hearing distance
  bool IgnoreGlobalSpeed = false;

  void Clear() { *this = ClipInfo{}; }

  // Restarts `source` with this record (pitch times `globalSpeed` unless
  // ignored, no Doppler), then clears the record.
  void PlayOn(kiln::AudioSource& source, float globalSpeed);
};

}  // namespace vorn
