/*
 * Checks the one-shot Md5Hex and the incremental Md5 against the same known digests. An Md5 takes
 * bytes through Update any number of times and gives its hex once through FinalHex; after that, or
 * after being moved from, it throws std::logic_error. Failure to make a digest at all is a
 * separate error, DigestError.
 */
#include "kiln/digest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/md5_unavailable.h"

namespace {

std::string MiB() {
  std::string bytes(1 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

// The last piece may be shorter, since substr stops at the end. For empty input the loop never
// runs, so FinalHex is called with no Update before it.
std::string Pieces(const std::string& bytes, size_t piece) {
  kiln::Md5 md5;
  for (size_t at = 0; at < bytes.size(); at += piece) md5.Update(std::string_view(bytes).substr(at, piece));
  return md5.FinalHex();
}

TEST(Md5, KnownDigestsAtOnceAndInPieces) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  // The string with a NUL inside is given its length, as a plain literal would end at the NUL and
  // hash only "a".
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
      {MiB(), "cb73508b7cc9600ca4c6f3b3aaf32496"},
  };
  for (const auto& c : cases) {
    const auto size = c.bytes.size();
    EXPECT_EQ(kiln::Md5Hex(c.bytes), c.hex) << size;
    const std::vector<uint8_t> raw(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(kiln::Md5Hex(std::span<const uint8_t>(raw)), c.hex) << size;
    // Block-sized, odd and byte-sized pieces all cross the 64-byte blocks.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{65521}})
      EXPECT_EQ(Pieces(c.bytes, piece), c.hex) << size << " in pieces of " << piece;
  }
}

TEST(Md5, NothingFedIsTheEmptyDigest) {
  kiln::Md5 md5;
  // A default string_view has a null data pointer as well as length zero.
  md5.Update(std::string_view());
  EXPECT_EQ(md5.FinalHex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, UseAfterTheDigestIsMisuse) {
  kiln::Md5 md5;
  md5.Update("abc");
  EXPECT_EQ(md5.FinalHex(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_THROW(md5.Update("more"), std::logic_error);
  EXPECT_THROW((void)md5.FinalHex(), std::logic_error);

  kiln::Md5 first;
  first.Update("ab");
  kiln::Md5 second = std::move(first);  // the digest so far moves with it
  EXPECT_THROW(first.Update("c"), std::logic_error);
  second.Update("c");
  EXPECT_EQ(second.FinalHex(), "900150983cd24fb0d6963f7d28e17f72");
}

// A digest the library could not make must never read as a valid hex (an
// empty one would match an empty record).
TEST(Md5, AnUnavailableDigestIsAnError) {
  vorn_test::Md5Unavailable no_md5;
  EXPECT_THROW((void)kiln::Md5Hex("abc"), kiln::DigestError);
  // The constructor itself throws, so no Md5 is left that could give out a hex.
  EXPECT_THROW(kiln::Md5{}, kiln::DigestError);
}

}  // namespace
