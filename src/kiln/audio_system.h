#pragma once
// The engine's audio clock, one per engine (engine.instances()): at the
// start of each frame it advances every enabled source by the frame's real
// time, unless the listener is paused. Holds the listener's volume and
// pause. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

class AudioSource;
class Engine;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  static AudioSystem& Of(Engine& engine);

  float volume() const { return volume_; }
  void set_volume(float volume);  // 0..1
  // While paused no source's time or delay moves.
  bool pause() const { return pause_; }
  void set_pause(bool pause) { pause_ = pause; }

  // Enabled sources, in the order they were enabled.
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  size_t source_count() const { return sources_.size(); }

 private:
  void Advance(double seconds);

  Engine& engine_;
  uint64_t hook_;
  float volume_ = 1;
  bool pause_ = false;
  std::vector<AudioSource*> sources_;  // enabled ones; each removes itself when disabled
};

}  // namespace kiln
