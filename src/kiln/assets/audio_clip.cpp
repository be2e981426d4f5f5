/*
 * Reads the timing facts of a WAV file by walking its chunks from the front, and stops at the data
 * chunk, whose bytes are measured but not read. The format chunk has to come first, because the
 * sample count is worked out from its channel count and bit depth. A refused file gives a short
 * reason, stored if the caller passed an error string.
 */
#include "kiln/assets/audio_clip.h"

#include <cstring>

namespace kiln {
namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<WavInfo> ReadWavHeader(std::span<const uint8_t> b, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<WavInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  WavInfo info;
  bool have_format = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    uint64_t size = U32(chunk + 4);
    // Data chunks are let through so that their own branch below can report the problem.
    if (pos + 8 + size > b.size() && std::memcmp(chunk, "data", 4) != 0) return fail("truncated chunk");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk too short");
      uint16_t tag = U16(chunk + 8);
      if (tag != 1 && tag != 3 && tag != 0xfffe) return fail("unsupported sample encoding");
      info.channels = U16(chunk + 10);
      info.frequency = static_cast<int>(U32(chunk + 12));
      info.bitsPerSample = U16(chunk + 22);
      if (info.channels == 0 || info.frequency == 0 || info.bitsPerSample == 0 || info.bitsPerSample % 8)
        return fail("invalid format chunk");
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return fail("data before format chunk");
      // A data chunk longer than the file is a truncated file.
      if (pos + 8 + size > b.size()) return fail("truncated data chunk");
      // One frame is channels times bytes per sample: 176400 bytes of 16-bit stereo are 176400 /
      // (2 * 2) = 44100 samples per channel. The format checks keep the divisor above zero.
      info.samples = static_cast<int64_t>(size / (static_cast<uint64_t>(info.channels) * (info.bitsPerSample / 8)));
      return info;
    }
    // Chunks are padded to an even length: a 5-byte chunk moves pos by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  return fail(have_format ? "no data chunk" : "no format chunk");
}

}  // namespace kiln
