/*
 * Mixes a text into four 64-bit words under a key: first its full 8-byte blocks, then one last
 * block with the leftover bytes and the length, then the final rounds. SipHash24 and SipHash13 run
 * the same template and differ only in their round counts.
 */
#include "core/stream_prefs_hash.h"

#include <bit>
#include <cstring>

#include "kiln/random_secret.h"

namespace vorn {
namespace {

constexpr uint64_t Rotl(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct State {
  uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
};

// Copied with memcpy because p may be unaligned; the swap gives big-endian machines the same hash.
uint64_t LittleEndian64(const unsigned char* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

template <int kCompressionRounds, int kFinalRounds>
uint64_t SipHash(const SipHashKey& key, std::string_view data) {
  State s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
          key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
  const auto compress = [&s](uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < kCompressionRounds; ++i) s.Round();
    s.v0 ^= m;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const size_t blocks = data.size() / 8;
  for (size_t i = 0; i < blocks; ++i) compress(LittleEndian64(p + 8 * i));
  unsigned char tail[8] = {};
  // Skipped when nothing is left over, so an empty view's null pointer never reaches memcpy.
  if (data.size() % 8) std::memcpy(tail, p + 8 * blocks, data.size() % 8);
  // The length modulo 256 tells apart texts that differ only in trailing zero bytes. An 11-byte
  // text gives one full block, then three tail bytes with 11 here.
  tail[7] = static_cast<unsigned char>(data.size());
  compress(LittleEndian64(tail));
  s.v2 ^= 0xff;
  for (int i = 0; i < kFinalRounds; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

SipHashKey SipHashKey::Random() {
  uint64_t words[2];
  kiln::FillRandomSecret(words);
  return SipHashKey{words[0], words[1]};
}

uint64_t SipHash24(const SipHashKey& key, std::string_view data) { return SipHash<2, 4>(key, data); }
uint64_t SipHash13(const SipHashKey& key, std::string_view data) { return SipHash<1, 3>(key, data); }

}  // namespace vorn
