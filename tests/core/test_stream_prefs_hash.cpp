#include "core/stream_prefs_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// The reference vectors of SipHash-2-4: key 00..0f, message 00, 01, ...
// of each length.
TEST(StreamPrefsHash, GivesTheReferenceVectors) {
  const SipHashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  const std::pair<size_t, uint64_t> cases[] = {
      {0, 0x726fdb47dd0e0e31ull},
      {1, 0x74f839c593dc67fdull},
      {15, 0xa129ca6149be45e5ull},
  };
  for (const auto& [length, want] : cases) {
    std::string message;
    for (size_t i = 0; i < length; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(SipHash24(key, message), want) << "length " << length;
  }
}

TEST(StreamPrefsHash, RandomKeysDiffer) {
  const SipHashKey a = SipHashKey::Random(), b = SipHashKey::Random();
  EXPECT_NE(SipHash24(a, "__version__"), SipHash24(b, "__version__"));
}

// The shorter variant indexes the encoder's shared texts: a byte or a
// length it ignored would pile equal-looking texts into one probe run.
TEST(StreamPrefsHash, EveryByteAndTheLengthCount) {
  const SipHashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  using Hash = uint64_t (*)(const SipHashKey&, std::string_view);
  for (const auto& [name, hash] : {std::pair<const char*, Hash>{"2-4", SipHash24}, {"1-3", SipHash13}}) {
    for (const size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 64}) {
      SCOPED_TRACE(std::string(name) + ", length " + std::to_string(length));
      std::string message(length, 'a');
      const uint64_t whole = hash(key, message);
      EXPECT_NE(hash(key, message + '\0'), whole);
      for (size_t i = 0; i < length; ++i) {
        std::string changed = message;
        changed[i] ^= 1;
        EXPECT_NE(hash(key, changed), whole) << "byte " << i;
      }
    }
  }
  EXPECT_NE(SipHash13(key, "__version__"), SipHash24(key, "__version__"));
  EXPECT_NE(SipHash13(SipHashKey::Random(), "__version__"), SipHash13(SipHashKey::Random(), "__version__"));
}

}  // namespace
}  // namespace vorn
