/*
 * Saves preferences to a JSON file in a temporary directory and reads the file back, through a
 * second PlayerPrefs on the same path or with plain file calls, so the checks see what reached the
 * disk. The fixture's engine supplies the preferences, the file layer that takes injected faults,
 * and the log whose errors are captured. Changes stay in memory until Save succeeds, so a reopen
 * must follow a Save.
 */
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "kiln/player_prefs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct PrefsFixture : ::testing::Test {
  vorn_test::TempDir dir;
  kiln::Engine engine;
  // Declared after the engine it is built from, so it is also destroyed before it.
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
  std::filesystem::path file() const { return dir / "prefs.json"; }
};

TEST_F(PrefsFixture, ValuesSurviveAReopen) {
  kiln::PlayerPrefs& prefs = engine.prefs();
  prefs.Open(file());
  prefs.SetInt("level", 42);
  prefs.SetFloat("volume", 0.25f);
  // The length is given because the literal holds a NUL: 1 + 1 + 2 bytes for "zoë", 1 for the NUL
  // and 4 for "tail" make 9. Without it the string would end at the NUL.
  prefs.SetString("name", std::string("zoë\0tail", 9));
  prefs.SetString("gone", "x");
  prefs.DeleteKey("gone");
  ASSERT_TRUE(prefs.Save());

  kiln::PlayerPrefs again(engine.files(), engine.debug());
  again.Open(file());
  EXPECT_EQ(again.GetInt("level"), 42);
  EXPECT_EQ(again.GetFloat("volume"), 0.25f);
  EXPECT_EQ(again.GetString("name"), std::string("zoë\0tail", 9));
  EXPECT_FALSE(again.HasKey("gone"));
  // A value read as another type gives the default.
  EXPECT_EQ(again.GetInt("name", -1), -1);
  EXPECT_EQ(again.GetString("missing", "dflt"), "dflt");
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFixture, AFailedSaveLeavesTheOldFile) {
  kiln::PlayerPrefs& prefs = engine.prefs();
  prefs.Open(file());
  prefs.SetInt("coins", 1);
  ASSERT_TRUE(prefs.Save());
  const std::string saved = vorn_test::TempDir::Read(file());

  const kiln::FileOp ops[] = {kiln::FileOp::Open, kiln::FileOp::Write, kiln::FileOp::Sync,
                              kiln::FileOp::Rename};
  for (kiln::FileOp op : ops) {
    SCOPED_TRACE(static_cast<int>(op));
    errors.clear();
    prefs.SetInt("coins", 2);
    kiln::FileFault fault;
    fault.op = op;
    fault.bytes_before_failure = 3;  // a disk that fills mid-write
    engine.files().InjectFault(fault);
    EXPECT_FALSE(prefs.Save());
    engine.files().ClearFaults();
    EXPECT_EQ(vorn_test::TempDir::Read(file()), saved);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(prefs.dirty());  // still to be saved
  }
  // No temp files left behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
  // The same object can still write the pending 2 once the faults are gone, so the failures cost
  // no data.
  EXPECT_TRUE(prefs.Save());
  kiln::PlayerPrefs again(engine.files(), engine.debug());
  again.Open(file());
  EXPECT_EQ(again.GetInt("coins"), 2);
}

// The preferences hold the account services' replies: other users of the
// device must not read them, neither the file nor its temp copy.
TEST_F(PrefsFixture, SavedFileIsReadableByItsOwnerOnly) {
  dir.Write("prefs.json", R"({"version":1,"values":{}})");
  // Starts from a file that everyone can read, so the 0600 below has to come from Save and not
  // from the old file's mode.
  std::filesystem::permissions(file(), std::filesystem::perms(0644));
  kiln::PlayerPrefs& prefs = engine.prefs();
  prefs.Open(file());
  prefs.SetString("token", "secret");
  ASSERT_TRUE(prefs.Save());
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A save killed after its temp file was made leaves nothing others can read.
  kiln::FileFault fault;
  fault.op = kiln::FileOp::Rename;
  engine.files().InjectFault(fault);
  prefs.SetString("token", "other");
  EXPECT_FALSE(prefs.Save());
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << e.path();
  }
}

TEST_F(PrefsFixture, ADamagedFileGivesDefaultsAndAnError) {
  const char* damaged[] = {"{\"a\": {\"int\": 1", "not json at all", "[1,2,3]", "\x00\x01\x02"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Cleared per text, so the count of 1 below belongs to this file alone.
    errors.clear();
    dir.Write("prefs.json", text);
    kiln::PlayerPrefs prefs(engine.files(), engine.debug());
    prefs.Open(file());
    // The first text breaks off after key "a" has begun, so this also checks that nothing from a
    // half-read file is kept.
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", 7), 7);
    EXPECT_EQ(errors.size(), 1u);
  }
}

}  // namespace
