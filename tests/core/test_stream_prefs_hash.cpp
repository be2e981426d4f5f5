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

}  // namespace
}  // namespace vorn
