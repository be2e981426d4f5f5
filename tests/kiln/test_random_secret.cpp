#include "kiln/random_secret.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Every word is filled, and no two secrets repeat: a seed that came back
// zero or the same twice would let outside input aim at one hash slot.
TEST(RandomSecret, FillsEveryWordAndNeverRepeats) {
  std::set<uint64_t> seen;
  for (int round = 0; round < 64; ++round) {
    std::array<uint64_t, 3> words{};
    kiln::FillRandomSecret(words);
    for (uint64_t word : words) EXPECT_TRUE(seen.insert(word).second) << word;
    EXPECT_TRUE(seen.insert(kiln::RandomSecret()).second);
  }
  EXPECT_EQ(seen.count(0), 0u);
  kiln::FillRandomSecret({});  // nothing asked, nothing written
}

}  // namespace
