#pragma once
// SipHash, the keyed hash of the store's key table and of the encoder's
// shared texts. Keys and values come from a stored file and from scripts;
// with a secret key per table nobody can choose texts that share a slot,
// which would make every load or save quadratic.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn {

struct SipHashKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
  // A fresh secret key.
  static SipHashKey Random();
};

uint64_t SipHash24(const SipHashKey& key, std::string_view data);
// Fewer rounds, about twice as fast on short texts and still keyed: for
// the encoder's index of shared texts, built at every save with a fresh key.
uint64_t SipHash13(const SipHashKey& key, std::string_view data);

// Slots of an open-addressed table for `count` items: a power of two, at
// most half full, so probe runs stay short.
inline size_t HalfFullSlots(size_t count) {
  size_t slots = 16;
  while (slots < count * 2) slots *= 2;
  return slots;
}

}  // namespace vorn
