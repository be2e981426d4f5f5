#pragma once
// The zip and gzip CRC-32, continued over pieces as zlib's crc32() is:
// Crc32(Crc32(0, a), b) == Crc32(0, a + b). Carry-less multiplication where
// the processor has it, several times zlib's table speed on large buffers.

#include <cstdint>
#include <span>

namespace kiln {

uint32_t Crc32(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace kiln
