/*
 * Keeps each preference in an optional that the first read fills and each set replaces along with
 * the stored value. Later reads use only that copy, so a preference changed directly in the store
 * afterwards is not noticed.
 */
#include "quarl/ui_sound_settings.h"

#include "kiln/engine.h"

namespace quarl {

UISoundSettings& UISoundSettings::Of(kiln::Engine& engine) {
  return engine.instances().GetOrCreate<UISoundSettings>(engine);
}

bool UISoundSettings::Flag(std::optional<bool>& cache, const char* key) {
  // Flags are stored as integers, and anything but 0 counts as on.
  if (!cache) cache = engine_.prefs().GetInt(key, 1) != 0;
  return *cache;
}

void UISoundSettings::SetFlag(std::optional<bool>& cache, const char* key, bool value) {
  cache = value;
  engine_.prefs().SetInt(key, value ? 1 : 0);
}

float UISoundSettings::Volume(std::optional<float>& cache, const char* key) {
  // A stored volume may be out of range; only the copy is clamped, and the store stays as it is.
  if (!cache) cache = kiln::Mathf::Clamp01(engine_.prefs().GetFloat(key, 1.0f));
  return *cache;
}

void UISoundSettings::SetVolume(std::optional<float>& cache, const char* key, float value) {
  // Clamped before storing, so both places hold the same value: 1.5 is kept as 1.
  cache = kiln::Mathf::Clamp01(value);
  engine_.prefs().SetFloat(key, *cache);
}

bool UISoundSettings::musicOn() { return Flag(music_on_, kMusicOnKey); }
void UISoundSettings::set_musicOn(bool on) { SetFlag(music_on_, kMusicOnKey, on); }
bool UISoundSettings::soundOn() { return Flag(sound_on_, kSoundOnKey); }
void UISoundSettings::set_soundOn(bool on) { SetFlag(sound_on_, kSoundOnKey, on); }
float UISoundSettings::musicVolume() { return Volume(music_volume_, kMusicVolumeKey); }
void UISoundSettings::set_musicVolume(float v) { SetVolume(music_volume_, kMusicVolumeKey, v); }
float UISoundSettings::soundVolume() { return Volume(sound_volume_, kSoundVolumeKey); }
void UISoundSettings::set_soundVolume(float v) { SetVolume(sound_volume_, kSoundVolumeKey, v); }

}  // namespace quarl
