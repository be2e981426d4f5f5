#pragma once
// Fresh secret words from the system, for hash seeds and keys that outside
// input must not be able to predict.

#include <cstdint>
#include <span>

namespace kiln {

void FillRandomSecret(std::span<uint64_t> words);

inline uint64_t RandomSecret() {
  uint64_t word;
  FillRandomSecret({&word, 1});
  return word;
}

}  // namespace kiln
