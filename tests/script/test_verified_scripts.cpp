/*
 * Writes digest records for scripts in a temporary directory, loads them through VerifiedScripts
 * and checks which bytes the loaded records accept, and that a missing digest raises an error.
 */
#include "script/verified_scripts.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln/digest.h"
#include "kiln/file_system.h"
#include "support/md5_unavailable.h"
#include "support/temp_dir.h"

namespace {

using vorn::VerifiedScripts;

// A digest that cannot be made once read as "", which matched a record of
// "": an unverified download would have run.
TEST(VerifiedScripts, AnUnavailableDigestVerifiesNothing) {
  vorn_test::TempDir dir;
  kiln::FileSystem files;
  dir.Write("game.lua", "return 'hot'");
  ASSERT_TRUE(VerifiedScripts::Record(files, dir.path(), "game.lua", ""));
  VerifiedScripts verified(dir.path());
  // Created after the setup, so only the two calls below run without a digest.
  vorn_test::Md5Unavailable no_md5;
  EXPECT_THROW(verified.Matches("game.lua", "return 'hot'"), kiln::DigestError);
  EXPECT_THROW(VerifiedScripts::RecordFile(files, dir.path(), "game.lua"), kiln::DigestError);
}

TEST(VerifiedScripts, BytesMatchTheirRecordInAnyCase) {
  vorn_test::TempDir dir;
  kiln::FileSystem files;
  dir.Write("a.lua", "abc");
  dir.Write("b.lua", "abd");
  ASSERT_TRUE(VerifiedScripts::Record(files, dir.path(), "a.lua", "900150983CD24FB0D6963F7D28E17F72"));
  // Both files get the digest of "abc", once in upper and once in lower case. The bytes "abc"
  // match despite the capitals, and "abd" fails because its bytes differ.
  ASSERT_TRUE(VerifiedScripts::Record(files, dir.path(), "b.lua", "900150983cd24fb0d6963f7d28e17f72"));
  VerifiedScripts verified(dir.path());
  EXPECT_TRUE(verified.Matches("a.lua", "abc"));
  EXPECT_FALSE(verified.Matches("b.lua", "abd"));
}

}  // namespace
