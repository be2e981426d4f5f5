#pragma once
// SipHash-2-4, the keyed hash of the store's key table. Keys come from a
// stored file and from scripts; with a secret key per table nobody can
// choose keys that share a slot, which would make every load quadratic.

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

}  // namespace vorn
