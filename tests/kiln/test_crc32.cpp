/*
 * Checks kiln::Crc32 against zlib's crc32_z, besides a few fixed values. Noise makes repeatable
 * bytes from a seed, and Reference hands zlib the same start value, pointer and length that the
 * tested function gets. The start value is the CRC of the bytes before, so one call's result can
 * be fed into the next.
 */
#include "kiln/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string_view>
#include <vector>

namespace {

std::vector<uint8_t> Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

uint32_t Reference(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32_z(crc, data, size));
}

TEST(Crc32, KnownValues) {
  const std::string_view check = "123456789";
  EXPECT_EQ(kiln::Crc32(0, {reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
  EXPECT_EQ(kiln::Crc32(0, {}), 0u);
  // With no bytes to add, the start value comes back unchanged.
  EXPECT_EQ(kiln::Crc32(0x12345678, {}), 0x12345678u);
  const std::vector<uint8_t> zeros(4096, 0), ones(4096, 0xff);
  EXPECT_EQ(kiln::Crc32(0, zeros), Reference(0, zeros.data(), zeros.size()));
  EXPECT_EQ(kiln::Crc32(0, ones), Reference(0, ones.data(), ones.size()));
}

// Every length around the block sizes the fast path folds, at every
// alignment, from a zero and a running start: a slip in one constant or
// one tail shows in some of them.
TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
  const std::vector<uint8_t> bytes = Noise(2048, 1);
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t size = 0; size + offset <= 1100; ++size)
      for (uint32_t start : {0u, 0xdeadbeefu}) {
        const uint8_t* data = bytes.data() + offset;
        ASSERT_EQ(kiln::Crc32(start, {data, size}), Reference(start, data, size))
            << "offset " << offset << " size " << size << " start " << start;
      }
}

TEST(Crc32, ContinuesOverPiecesOfALargeBuffer) {
  // The 13 extra bytes make the total length odd, so it is no multiple of any even block size.
  const std::vector<uint8_t> bytes = Noise((size_t{3} << 20) + 13, 2);
  const uint32_t whole = Reference(0, bytes.data(), bytes.size());
  EXPECT_EQ(kiln::Crc32(0, bytes), whole);
  std::mt19937 random(3);
  uint32_t crc = 0;
  for (size_t at = 0; at < bytes.size();) {
    // The draw can be 0: crc must then stay as it is, and the loop draws again. The min cuts the
    // last piece to what is left.
    const size_t piece = std::min<size_t>(bytes.size() - at, random() % 200000);
    crc = kiln::Crc32(crc, {bytes.data() + at, piece});
    at += piece;
  }
  EXPECT_EQ(crc, whole);
}

}  // namespace
