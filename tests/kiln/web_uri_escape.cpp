#include "kiln/web/uri_escape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Every byte value, alone: the unreserved set passes, the rest is %XX in upper case.
TEST(PercentEncode, KeepsExactlyTheUnreservedBytes) {
  for (int b = 0; b < 256; ++b) {
    const std::string in(1, static_cast<char>(b));
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", b);
    const std::string expected = Unreserved(static_cast<unsigned char>(b)) ? in : hex;
    EXPECT_EQ(kiln::PercentEncode(in), expected) << b;
  }
}

// The network library reads a length of 0 as "up to the NUL", and stops at one otherwise.
TEST(PercentEncode, EmptyAndNulBytesAreData) {
  EXPECT_EQ(kiln::PercentEncode(""), "");
  EXPECT_EQ(kiln::PercentEncode(std::string("a\0b", 3)), "a%00b");
  EXPECT_EQ(kiln::PercentEncode(std::string("\0\0", 2)), "%00%00");
}

}  // namespace
