#pragma once
// The toolkit's sound settings: music and effects on or off and their
// volumes (0..1). Each is read from the engine's stored preferences the
// first time it is asked for (on and 1 when never stored) and stored when
// set. One per engine, main thread.

#include <optional>

namespace kiln {
class Engine;
}

namespace quarl {

class UISoundSettings {
 public:
  static constexpr const char* kMusicOnKey = "__quarl_music_on__";
  static constexpr const char* kSoundOnKey = "__quarl_sound_on__";
  static constexpr const char* kMusicVolumeKey = "__quarl_music_volume__";
  static constexpr const char* kSoundVolumeKey = "__quarl_sound_volume__";

  explicit UISoundSettings(kiln::Engine& engine) : engine_(engine) {}
  static UISoundSettings& Of(kiln::Engine& engine);

  bool musicOn();
  void set_musicOn(bool on);
  bool soundOn();
  void set_soundOn(bool on);
  float musicVolume();
  void set_musicVolume(float volume);
  float soundVolume();
  void set_soundVolume(float volume);

 private:
  bool Flag(std::optional<bool>& cache, const char* key);
  void SetFlag(std::optional<bool>& cache, const char* key, bool value);
  float Volume(std::optional<float>& cache, const char* key);
  void SetVolume(std::optional<float>& cache, const char* key, float value);

  kiln::Engine& engine_;
  std::optional<bool> music_on_, sound_on_;
  std::optional<float> music_volume_, sound_volume_;
};

}  // namespace quarl
