/*
 * Stops the source, loads it from the record and starts it, so one source and one record can serve
 * request after request.
 */
#include "audio/clip_info.h"

#include "kiln/audio_source.h"

namespace vorn {

void ClipInfo::PlayOn(kiln::AudioSource& source, float globalSpeed) {
  if (source.isPlaying()) source.Stop();
  source.loop = Loop;
  source.set_volume(Volume);
  source.set_pitch(Pitch * (IgnoreGlobalSpeed ? 1.0f : globalSpeed));
  source.set_clip(Clip.get());
  source.set_spatialBlend(PanLevel);
  source.set_dopplerLevel(0);
  source.set_enabled(true);
  source.set_maxDistance(Distance.value_or(kDefaultDistance));
  if (DelaySecond)
    source.PlayDelayed(*DelaySecond);
  else
    source.Play();
  // Resets the Clip reference too, so nothing carries over.
  Clear();
}

}  // namespace vorn
