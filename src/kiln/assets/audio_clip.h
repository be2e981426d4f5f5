#pragma once
// Sound data as far as timing goes: length, channels and frequency, read
// from a WAV header. Samples are not kept (nothing is played).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kiln/object.h"

namespace kiln {

struct WavInfo {
  int channels = 0;
  int frequency = 0;
  int bitsPerSample = 0;
  int64_t samples = 0;  // per channel
};

// Empty with `error` set for anything but a well-formed PCM/float WAV.
std::optional<WavInfo> ReadWavHeader(std::span<const uint8_t> bytes, std::string* error = nullptr);

class AudioClip : public Object {
 public:
  AudioClip() = default;
  AudioClip(int64_t samples, int channels, int frequency)
      : samples_(samples), channels_(channels), frequency_(frequency) {}

  int64_t samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }

 private:
  int64_t samples_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace kiln
