/*
 * Checks that PinLocalTimeZone fills in TZ only when it is unset, with the variable restored
 * afterwards.
 */
#include "kiln/local_time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Puts TZ back as the test found it.
class SavedTimeZone {
 public:
  SavedTimeZone() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~SavedTimeZone() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
  }

 private:
  // Empty means TZ was unset, which differs from set but blank. The text is copied because setenv
  // may invalidate getenv's pointer.
  std::optional<std::string> saved_;
};

TEST(LocalTimeZone, AnUnsetZoneBecomesTheSystemsAndASetOneStays) {
  // Declared first, so its destructor also runs when an ASSERT returns early.
  SavedTimeZone saved;
  ::unsetenv("TZ");
  kiln::PinLocalTimeZone();
  ASSERT_NE(std::getenv("TZ"), nullptr);
  EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");

  ::setenv("TZ", "Asia/Tokyo", 1);
  kiln::PinLocalTimeZone();
  EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
}

}  // namespace
