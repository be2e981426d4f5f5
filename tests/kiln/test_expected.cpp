/*
 * Checks that Expected holds either a value or the reason for its absence, tests true only for the
 * value, and throws when a failure is dereferenced. Half is the sample function that can return
 * both.
 */
#include "kiln/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

kiln::Expected<int> Half(int n) {
  if (n % 2) return kiln::Failure{"odd number " + std::to_string(n)};
  return n / 2;
}

TEST(Expected, ValueOrReason) {
  const auto good = Half(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.error(), "");

  const auto bad = Half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd number 3");
}

// Reading a failure's value is a programming error, never a default value.
TEST(Expected, ReadingAFailedValueThrows) {
  const auto bad = Half(5);
  EXPECT_THROW((void)*bad, kiln::BadExpectedAccess);
}

TEST(Expected, MovesOutOnlyTypes) {
  kiln::Expected<std::unique_ptr<int>> held(std::make_unique<int>(7));
  // Dereferencing the moved Expected gives an rvalue, so the unique_ptr is moved out; it could not
  // be copied.
  std::unique_ptr<int> taken = *std::move(held);
  EXPECT_EQ(*taken, 7);
}

TEST(Expected, VoidCarriesOnlyTheReason) {
  kiln::Expected<void> ok;
  EXPECT_TRUE(ok);
  kiln::Expected<void> failed = kiln::Failure{"disk full"};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
