#include "kiln/crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kiln {
namespace {

uint32_t TableCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  // zlib answers a null buffer with its initial value, not `crc`.
  if (size == 0) return crc;
  return static_cast<uint32_t>(crc32_z(crc, data, size));
}

#if defined(__x86_64__)
#define KILN_CLMUL __attribute__((target("pclmul,sse4.1")))

KILN_CLMUL inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A lane times x^k mod P for the distance it is carried forward.
KILN_CLMUL inline __m128i Fold(__m128i lane, __m128i keys) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, keys, 0x00), _mm_clmulepi64_si128(lane, keys, 0x11));
}

// Folds 64 bytes at a time, then 16, then reduces to 32 bits (Barrett).
// Works on the bit-reflected remainder without zlib's inversions; `size` is
// a multiple of 16, at least 64.
KILN_CLMUL uint32_t FoldedCrc32(uint32_t remainder, const uint8_t* data, size_t size) {
  const __m128i by_64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i by_16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i to_32 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low_32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(remainder)));
  __m128i x1 = Load(data + 16), x2 = Load(data + 32), x3 = Load(data + 48);
  data += 64;
  size -= 64;
  for (; size >= 64; data += 64, size -= 64) {
    x0 = _mm_xor_si128(Fold(x0, by_64), Load(data));
    x1 = _mm_xor_si128(Fold(x1, by_64), Load(data + 16));
    x2 = _mm_xor_si128(Fold(x2, by_64), Load(data + 32));
    x3 = _mm_xor_si128(Fold(x3, by_64), Load(data + 48));
  }
  x0 = _mm_xor_si128(Fold(x0, by_16), x1);
  x0 = _mm_xor_si128(Fold(x0, by_16), x2);
  x0 = _mm_xor_si128(Fold(x0, by_16), x3);
  for (; size >= 16; data += 16, size -= 16) x0 = _mm_xor_si128(Fold(x0, by_16), Load(data));

  x0 = _mm_xor_si128(_mm_srli_si128(x0, 8), _mm_clmulepi64_si128(x0, by_16, 0x10));
  x0 = _mm_xor_si128(_mm_srli_si128(x0, 4), _mm_clmulepi64_si128(_mm_and_si128(x0, low_32), to_32, 0x00));
  __m128i quotient = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x0, low_32), barrett, 0x10), low_32);
  x0 = _mm_xor_si128(x0, _mm_clmulepi64_si128(quotient, barrett, 0x00));
  return static_cast<uint32_t>(_mm_extract_epi32(x0, 1));
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#undef KILN_CLMUL
#endif

}  // namespace

uint32_t Crc32(uint32_t crc, std::span<const uint8_t> bytes) {
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
#if defined(__x86_64__)
  // Below a few blocks the table is as fast and needs no set-up.
  if (size >= 256 && HasCarrylessMultiply()) {
    const size_t folded = size & ~size_t{15};
    crc = ~FoldedCrc32(~crc, data, folded);
    data += folded;
    size -= folded;
  }
#endif
  return TableCrc32(crc, data, size);
}

}  // namespace kiln
