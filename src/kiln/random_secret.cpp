#include "kiln/random_secret.h"

#include <sys/random.h>

#include <random>

namespace kiln {

void FillRandomSecret(std::span<uint64_t> words) {
  // One system call: a random device opened and read word by word cost
  // microseconds each time, at every start-up.
  const size_t bytes = words.size_bytes();
  if (::getrandom(words.data(), bytes, 0) == static_cast<ssize_t>(bytes)) return;
  std::random_device device;
  for (uint64_t& word : words) word = static_cast<uint64_t>(device()) << 32 | device();
}

}  // namespace kiln
