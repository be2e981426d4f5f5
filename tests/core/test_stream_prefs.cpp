/*
 * Tests the preference store through real files in a temporary folder: loading, reading and
 * changing entries, saving, and what happens when a step fails. A disabled store passes calls on
 * to the engine's own preferences, while an enabled one keeps its own ordered entries and needs a
 * Load to learn the path it saves to. Building another engine gives StreamPrefs::Instance() a new
 * store, which is how tests act out a restart; others build a second StreamPrefs on the same
 * engine to read back what was saved. Expected bytes come from fixtures, from hand-built streams
 * and from a reference encoder.
 */
#include "core/stream_prefs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include "kiln/text.h"
#include "kiln/engine.h"
#include "nrbf_test_bytes.h"
#include "stream_prefs_reference_encoder.h"
#include "support/alloc_meter.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  return vorn_test::TempDir::Read(fs::path(VORN_TEST_FIXTURES) / "streamprefs" / name);
}

// A new engine over the same data folder, as at the next start, keeping the
// error lines it logs.
struct NextStart {
  // Building the engine already changes what StreamPrefs::Instance() returns, so callers must
  // fetch the store after creating this object, not before.
  explicit NextStart(const fs::path& data) {
    engine.application().persistentDataPath = data.string();
  }
  NextStart(const NextStart&) = delete;
  NextStart& operator=(const NextStart&) = delete;

  // The engine must be declared before the capture, which is constructed from it.
  kiln::Engine engine;
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
};

class StreamPrefsTest : public ::testing::Test {
 protected:
  StreamPrefsTest() {
    engine.application().persistentDataPath = dir.path().string();
  }

  fs::path DataFile() const { return dir.path() / "StreamPrefs" / "Data"; }
  void WriteData(const std::string& bytes) const { dir.Write("StreamPrefs/Data", bytes); }

  // Whether an error line containing every part was logged.
  bool LoggedError(std::initializer_list<std::string_view> parts) const {
    // All parts must occur in one and the same message; parts spread over two error lines do not
    // count. An empty list matches any error line.
    for (const auto& [type, message, stack] : logs.Lines()) {
      if (type != kiln::LogType::Error) continue;
      bool all = true;
      for (auto part : parts) all = all && message.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  // Throws if the folder does not exist, because directory_iterator is used without an error code.
  std::vector<std::string> FolderListing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DataFile().parent_path()))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make the comparison
    // stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The order of these members matters: the reference is bound only once this engine exists, so it
  // means this engine's store, and it keeps meaning that store when a test builds another engine.
  // Destruction runs backwards, so the folder object goes last.
  vorn_test::TempDir dir;
  kiln::Engine engine;
  StreamPrefs& prefs = StreamPrefs::Instance();
  vorn_test::LogCapture logs{engine};
};

TEST_F(StreamPrefsTest, DefaultPathIsDataInTheStreamPrefsFolder) {
  EXPECT_EQ(fs::path(prefs.DefaultPath()), DataFile());
  EXPECT_FALSE(prefs.HasStreamPrefsData());
  // A single letter is no valid store, yet it counts as data: the question is only whether the
  // file is there.
  WriteData("x");
  EXPECT_TRUE(prefs.HasStreamPrefsData());
  EXPECT_FALSE(prefs.HasStreamPrefsData((dir.path() / "other").string()));
}

TEST_F(StreamPrefsTest, EnabledWithoutFileStartsEmptyAndSaveCreatesIt) {
  fs::remove_all(dir.path() / "StreamPrefs");
  prefs.SetEnabled(true);
  // False here means that there was nothing to read, not that something went wrong: the store
  // stays enabled and has taken over the path, which the later Save needs.
  EXPECT_FALSE(prefs.Load());
  EXPECT_TRUE(prefs.Enabled());
  EXPECT_EQ(fs::path(prefs.path()), DataFile());
  EXPECT_FALSE(prefs.HasKey("anything"));
  prefs.SetString("a", "b");
  fs::remove_all(dir.path() / "StreamPrefs");  // the folder is made again when missing
  ASSERT_TRUE(prefs.Save());
  ASSERT_TRUE(fs::exists(DataFile()));

  // This second store shares no memory with the first, so its answer can only come from the file.
  StreamPrefs again(engine);
  again.SetEnabled(true);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetString("a"), "b");
}

TEST_F(StreamPrefsTest, LoadsAFileOfAnEarlierClient) {
  WriteData(Fixture("small.bin"));
  prefs.SetEnabled(true);
  ASSERT_TRUE(prefs.Load());
  EXPECT_EQ(prefs.GetString("__version__"), "1.3.0");
  EXPECT_EQ(prefs.GetInt("count"), 42);
  // 0.75 is exact in binary, so comparing floats with == is sound here.
  EXPECT_EQ(prefs.GetFloat("volume"), 0.75f);
  EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"__version__", "count", "volume"}));
  // Saving unchanged entries writes the very bytes the platform wrote.
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(vorn_test::TempDir::Read(DataFile()), Fixture("small.bin"));
}

TEST_F(StreamPrefsTest, LoadsTheLazyRecordsOfAnEarlierClient) {
  WriteData(Fixture("lazy300.bin"));
  prefs.SetEnabled(true);
  ASSERT_TRUE(prefs.Load());
  EXPECT_EQ(prefs.Keys().size(), 302u);
  EXPECT_EQ(prefs.GetString("shared"), "same");
  EXPECT_EQ(prefs.GetString("shared2"), "same");
  // Record 299 carries its number in its fields: hexadecimal 12b is 299 and the size is 299 times
  // 1000. Mixing it up with a neighbour would show.
  VersionPrefs record = prefs.CheckOutVersionPrefs("__lazy_web_download__ui/atlas_299");
  EXPECT_TRUE(record.found);
  EXPECT_EQ(record.res, "ui/atlas_299");
  EXPECT_EQ(record.md5, "0000000000000000000000000000012b");
  EXPECT_EQ(record.size, 299000);
}

TEST_F(StreamPrefsTest, LoadOnlyOncePerPathUnlessReloaded) {
  StreamPrefsEncoder encoder(1);
  encoder.Add("k", StreamPrefsValue(std::string("file")));
  WriteData(encoder.Finish());

  EXPECT_FALSE(prefs.Load()) << "disabled: nothing is read";
  EXPECT_TRUE(prefs.path().empty());
  prefs.SetEnabled(true);
  ASSERT_TRUE(prefs.Load());
  prefs.SetString("k", "memory");
  // Naming the default path in full counts as the same path as giving none, so the file is not
  // read again and the change in memory survives.
  EXPECT_FALSE(prefs.Load(prefs.DefaultPath())) << "already loaded";
  EXPECT_EQ(prefs.GetString("k"), "memory");
  // The second argument forces a new read, which throws away the unsaved value "memory".
  EXPECT_TRUE(prefs.Load({}, true));
  EXPECT_EQ(prefs.GetString("k"), "file");

  // A missing file still becomes the save path; the entries stay.
  const std::string other = (dir.path() / "elsewhere" / "Data").string();
  EXPECT_FALSE(prefs.Load(other));
  EXPECT_EQ(prefs.path(), other);
  EXPECT_EQ(prefs.GetString("k"), "file");
  EXPECT_TRUE(prefs.Enabled());
}

TEST_F(StreamPrefsTest, DisabledStoreUsesTheEnginePreferences) {
  kiln::PlayerPrefs& engine_prefs = engine.prefs();
  prefs.SetString("s", "text");
  prefs.SetInt("i", 7);
  prefs.SetFloat("f", 1.5f);
  EXPECT_EQ(engine_prefs.GetString("s"), "text");
  EXPECT_EQ(engine_prefs.GetInt("i"), 7);
  EXPECT_EQ(engine_prefs.GetFloat("f"), 1.5f);
  EXPECT_TRUE(prefs.HasKey("s"));
  EXPECT_EQ(prefs.GetString("s"), "text");
  EXPECT_EQ(prefs.GetInt("i"), 7);
  EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
  EXPECT_TRUE(prefs.Keys().empty()) << "the store itself holds nothing";
  prefs.DeleteKey("s");
  EXPECT_FALSE(engine_prefs.HasKey("s"));
  prefs.DeleteAll();
  EXPECT_FALSE(engine_prefs.HasKey("i"));
  EXPECT_FALSE(engine_prefs.HasKey("f"));
}

TEST_F(StreamPrefsTest, EnabledStoreKeepsItsOwnEntries) {
  kiln::PlayerPrefs& engine_prefs = engine.prefs();
  engine_prefs.SetString("old", "engine value");
  prefs.SetEnabled(true);
  // There is no file, so this Load returns false and leaves the store enabled and empty.
  prefs.Load();

  struct Case {
    const char* what;
    bool got;
    bool want;
  };
  // Both lookups run while the table is built, before anything below changes the store.
  const Case has[] = {
      {"HasKey of an engine-only key", prefs.HasKey("old"), false},
      {"HasKey with includeOld", prefs.HasKey("old", true), true},
  };
  for (const auto& c : has) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(prefs.GetString("old", "dflt"), "dflt");
  // The third argument lets a failed lookup go on to the engine's preferences; the default is used
  // only when the key is missing there too, as the next line shows.
  EXPECT_EQ(prefs.GetString("old", "dflt", true), "engine value");
  EXPECT_EQ(prefs.GetString("absent", "dflt", true), "dflt");

  // The last argument asks for a copy in the engine's preferences as well, but an empty key
  // reaches neither place.
  prefs.SetString("", "x", true);  // ignored entirely
  prefs.SetInt("", 1);
  prefs.SetFloat("", 1);
  EXPECT_FALSE(engine_prefs.HasKey(""));
  EXPECT_TRUE(prefs.Keys().empty());

  prefs.SetString("both", "v", true);
  EXPECT_EQ(engine_prefs.GetString("both"), "v");
  prefs.SetString("mine", "v");
  EXPECT_FALSE(engine_prefs.HasKey("mine"));

  // Deleting from an enabled store removes only its own copy, so a lookup that includes the old
  // preferences can still find the key.
  prefs.DeleteKey("both");
  EXPECT_FALSE(prefs.HasKey("both"));
  EXPECT_TRUE(engine_prefs.HasKey("both")) << "the engine's copy stays";

  prefs.SetInt("n", 1);
  prefs.SetString("n", "now text");  // a value may change type
  EXPECT_EQ(prefs.GetString("n"), "now text");
  // Keys come in the order they were added; "both" was added first but has been deleted.
  EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"mine", "n"}));

  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Keys().empty());
  EXPECT_TRUE(engine_prefs.HasKey("old"));
  EXPECT_EQ(prefs.GetInt("missing", -3), -3);
  EXPECT_EQ(prefs.GetFloat("missing", 2.5f), 2.5f);
}

TEST_F(StreamPrefsTest, DeleteAllWhileDisabledErasesTheEnginePreferences) {
  engine.prefs().SetString("a", "1");
  engine.prefs().SetInt("b", 2);
  // These keys were set directly on the engine, so DeleteAll on a disabled store reaches further
  // than what was written through the store.
  prefs.DeleteAll();
  EXPECT_FALSE(engine.prefs().HasKey("a"));
  EXPECT_FALSE(engine.prefs().HasKey("b"));
}

TEST_F(StreamPrefsTest, ReadingAnotherTypeIsATypeError) {
  prefs.SetEnabled(true);
  prefs.Load();
  prefs.SetString("s", "text");
  prefs.SetInt("i", 1);
  prefs.SetFloat("f", 1);
  // Reads never convert between types, not even between integer and float: "f" was set from the
  // integer 1 but holds a float, so GetInt refuses it.
  EXPECT_THROW(prefs.GetInt("s"), StreamPrefsTypeError);
  EXPECT_THROW(prefs.GetFloat("i"), StreamPrefsTypeError);
  EXPECT_THROW(prefs.GetString("f"), StreamPrefsTypeError);
  EXPECT_THROW(prefs.GetInt("f"), StreamPrefsTypeError);
  try {
    prefs.GetInt("s");
  } catch (const StreamPrefsTypeError& e) {
    EXPECT_STREQ(e.what(), "StreamPrefs: \"s\" holds a string, not an integer");
  }
}

TEST_F(StreamPrefsTest, CheckOutVersionPrefs) {
  struct Case {
    std::string name;
    std::string text;
    VersionPrefs want;
  };
  // An empty expectation means not found, with blank fields. A size may be a number or text, and
  // 12.9 is cut to 12. 5000000000 is above 2147483647, the largest 32-bit integer, and makes the
  // whole record unusable instead of being wrapped to 705032704.
  const std::vector<Case> cases = {
      {"full record", R"({"res":"ui/a","md5":"abc","size":123,"version":"2"})", {true, "ui/a", "abc", 123}},
      {"size as text", R"({"res":"r","md5":"m","size":"77"})", {true, "r", "m", 77}},
      {"size as a real number", R"({"res":"r","md5":"m","size":12.9})", {true, "r", "m", 12}},
      {"no size", R"({"res":"r","md5":"m"})", {}},
      {"null size", R"({"res":"r","md5":"m","size":null})", {}},
      {"size out of range", R"({"res":"r","md5":"m","size":5000000000})", {}},
      {"no md5", R"({"res":"r","size":1})", {}},
      {"no res", R"({"md5":"m","size":1})", {}},
      {"not JSON", "not json at all", {}},
      {"an array", "[1,2,3]", {}},
      {"empty text", "", {}},
  };
  // The same rules must hold wherever the text lives, in the store's own entries or in the
  // engine's preferences.
  for (bool enabled : {true, false}) {
    prefs.SetEnabled(enabled);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (enabled ? " (store)" : " (engine)"));
      // The record is set anew for each case, because checking out an unusable one deletes it.
      prefs.SetString("rec", c.text);
      VersionPrefs got = prefs.CheckOutVersionPrefs("rec");
      EXPECT_EQ(got.found, c.want.found);
      EXPECT_EQ(got.res, c.want.res);
      EXPECT_EQ(got.md5, c.want.md5);
      EXPECT_EQ(got.size, c.want.size);
      EXPECT_EQ(prefs.HasKey("rec"), c.want.found) << "an unusable record is deleted";
    }
    VersionPrefs absent = prefs.CheckOutVersionPrefs("never set");
    EXPECT_FALSE(absent.found);
  }
}

// What a damaged file does: the store is disabled for the process, the
// error names the byte offset, the file stays as it was, and nothing is
// ever written over it.
TEST_F(StreamPrefsTest, DamagedFileDisablesTheStoreAndStaysUntouched) {
  const std::string valid = Fixture("small.bin");
  // The seed is fixed and the standard defines this generator's output, so the noise is the same
  // on every run and a failure can be repeated.
  std::mt19937 random(99);
  std::string noise(400, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  nrbf_test::Bytes other_root;
  // This stream is complete but its root is another class, so it must be refused for the class and
  // not for missing bytes.
  other_root.Header().U8(4).I32(1).Str("System.Collections.ArrayList").I32(0).End();
  nrbf_test::Bytes duplicate;
  // Both pairs have the key "k", but as separate string objects with ids 5 and 7. The duplicate
  // can therefore be noticed only by comparing text, not ids.
  duplicate.Header().TypedDictionary(2).EmptyComparer().PairArray(2);
  duplicate.FirstPair(-4).String(5, "k").BoxedInt(1).NextPair(-6, -4).String(7, "k").BoxedInt(2).End();
  nrbf_test::Bytes huge;
  // The string claims 2147483632 bytes and only three follow, so the claim has to be checked
  // against what is left before memory is taken for it.
  huge.Header().U8(6).I32(1).Length(0x7FFFFFF0).Raw("abc");

  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"truncated header", valid.substr(0, 9)},
      {"truncated in a class name", valid.substr(0, 100)},
      {"truncated before the end", valid.substr(0, valid.size() - 1)},
      {"another root class", other_root.str()},
      {"duplicate key", duplicate.str()},
      {"huge string length", huge.str()},
      {"random bytes", noise},
      {"root class name nested 256 Ki deep", nrbf_test::DeepRootTypeName(256 * 1024)},
      {"64 nested arrays of 1,000,000", nrbf_test::NestedArrays(64, 1000000, 1 << 20)},
      {"a 100,000-member class nested 64 deep", nrbf_test::NestedClasses(64, 100000, 1 << 20)},
      {"arrays filled by runs of nulls", nrbf_test::NullRunArrays(60, 900000, 1 << 20)},
      {"an id numbered ahead, defined again", nrbf_test::FirstKeyNumberedAhead(400, true)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // A failed Load disables the store, so each file gets a new engine and with it a new store.
    NextStart next(dir.path());
    const vorn_test::LogCapture& errors = next.errors;
    WriteData(bytes);
    StreamPrefs& store = StreamPrefs::Instance();
    store.SetEnabled(true);
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Enabled());
    // Exactly one error line is allowed for each file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[StreamPrefs.Load]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("at byte offset"), std::string::npos) << errors[0];
    EXPECT_LT(errors[0].size(), 500u) << "names from the file are quoted cut";

    store.SetString("after", "goes to the engine");
    EXPECT_EQ(next.engine.prefs().GetString("after"), "goes to the engine");
    // The result is not checked, since the disabled store saves the engine's preferences here.
    // What counts is the next line: the damaged bytes must still be in place.
    store.Save();
    EXPECT_EQ(vorn_test::TempDir::Read(DataFile()), bytes);
  }
}

// A stray "Data" of gigabytes (sparse, so cheap to leave behind) was read
// whole at every start: 2.1 GB and 5 s before its first byte was checked.
TEST_F(StreamPrefsTest, HugeFileIsRefusedFromItsHeaderOrSize) {
  constexpr uintmax_t kTwoGiB = uintmax_t{2} << 30;
  nrbf_test::Bytes header;
  header.Header();
  struct Case {
    std::string name;
    std::string head;  // then zeros
    uintmax_t size;
    std::string reason;
  };
  // The first file fails on its leading zeros. The other two start with a good header, so only
  // their size can refuse them. The cap is 16 times 1048576, or 16777216 bytes, and the last file
  // is a single byte larger.
  const Case cases[] = {
      {"sparse zeros", "", kTwoGiB, "unsupported format version 0.0"},
      {"sparse after a stream header", header.str(), kTwoGiB, "more than the"},
      {"just past the cap", header.str(), (uintmax_t{16} << 20) + 1, "more than the 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextStart next(dir.path());
    const vorn_test::LogCapture& errors = next.errors;
    WriteData(c.head);
    // Growing the file fills it with zeros after the head, without writing gigabytes.
    fs::resize_file(DataFile(), c.size);
    StreamPrefs& store = StreamPrefs::Instance();
    store.SetEnabled(true);

    // The meter starts after the setup, so only what Load allocates is measured.
    vorn_test::AllocMeter meter;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.Load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // The limit is 65536 bytes, far below the size of any of these files, so reading one whole
    // into memory would fail here.
    EXPECT_LT(meter.peak_above_start(), size_t{64} << 10);
    EXPECT_FALSE(store.Enabled());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[StreamPrefs.Load]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(fs::file_size(DataFile()), c.size) << "the file stays";
  }
}

TEST_F(StreamPrefsTest, UnreadableFileDisablesTheStore) {
  // Something exists at the path but cannot be read as a file. Unlike a missing file, which leaves
  // the store enabled and empty, this must disable it.
  fs::create_directories(DataFile());  // a folder where the file should be
  prefs.SetEnabled(true);
  EXPECT_FALSE(prefs.Load());
  EXPECT_FALSE(prefs.Enabled());
  EXPECT_TRUE(LoggedError({"[StreamPrefs.Load]"}));
}

// Opening a pipe put in the file's place used to wait for a writer that
// never comes, stopping start-up; a device would be read without end.
TEST_F(StreamPrefsTest, PipeOrDeviceInPlaceOfTheFileDisablesTheStore) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
      {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    NextStart next(dir.path());
    const vorn_test::LogCapture& errors = next.errors;
    // The pipe of the case before must go first, because neither mkfifo nor create_symlink
    // replaces an existing name. Removing a link leaves its target alone.
    fs::remove_all(DataFile());
    fs::create_directories(DataFile().parent_path());
    make(DataFile());
    StreamPrefs& store = StreamPrefs::Instance();
    store.SetEnabled(true);
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Enabled());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a regular file"), std::string::npos) << errors[0];
  }
}

// A save that fails at any step must leave the previous file whole and
// loadable, or one bad save would disable the store at every start.
TEST_F(StreamPrefsTest, FailedSaveKeepsThePreviousFile) {
  prefs.SetEnabled(true);
  prefs.Load();
  // The file must be longer than 1000 bytes for the half-way fault below to strike inside it. The
  // keys alone take 10 x 4 + 90 x 5 + 100 x 6 = 1090 bytes, which holds even though the equal
  // values are shared.
  for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), "old value");
  ASSERT_TRUE(prefs.Save());
  const std::string before = vorn_test::TempDir::Read(DataFile());
  // These changes stay in memory, so the file and the store now differ and each check below can
  // tell which one it sees.
  for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), "new value, longer");

  // The faults hit the separate steps of a save: opening, writing, syncing and renaming. Data may
  // be replaced only once all of them have succeeded.
  const std::vector<std::pair<std::string, kiln::FileFault>> faults = {
      {"disk full half-way", {.op = kiln::FileOp::Write, .bytes_before_failure = 1000}},
      {"nothing written", {.op = kiln::FileOp::Write}},
      {"cannot create", {.op = kiln::FileOp::Open, .error = std::errc::permission_denied}},
      {"sync fails", {.op = kiln::FileOp::Sync, .error = std::errc::io_error}},
      {"rename fails", {.op = kiln::FileOp::Rename, .error = std::errc::io_error}},
  };
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    // Cleared so that the error found below belongs to this save and not to an earlier round.
    logs.clear();
    engine.files().InjectFault(fault);
    EXPECT_FALSE(prefs.Save());
    // The fault must be gone before the checks, which read files themselves.
    engine.files().ClearFaults();
    EXPECT_TRUE(LoggedError({"[StreamPrefs.Save]"}));
    EXPECT_EQ(vorn_test::TempDir::Read(DataFile()), before);
    EXPECT_EQ(FolderListing(), std::vector<std::string>{"Data"}) << "no temp file left";
    EXPECT_TRUE(prefs.Enabled());
    EXPECT_EQ(prefs.GetString("key0"), "new value, longer") << "memory keeps the entries";

    StreamPrefs reader(engine);
    reader.SetEnabled(true);
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetString("key199"), "old value");
  }
  // After all the failures the same store saves without its entries being set again, so a failed
  // save must not mark them as written.
  ASSERT_TRUE(prefs.Save());
  StreamPrefs reader(engine);
  reader.SetEnabled(true);
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(reader.GetString("key199"), "new value, longer");
}

// A process killed during a save leaves at most a stray temp file beside
// the old one; the next start loads the old file.
TEST_F(StreamPrefsTest, KilledSaveLeavesTheOldFileLoadable) {
  prefs.SetEnabled(true);
  prefs.Load();
  prefs.SetString("k", "saved");
  ASSERT_TRUE(prefs.Save());
  prefs.SetString("k", "never saved");
  // Builds the bytes that the interrupted save would have been writing; half of them go into a
  // temp file beside Data.
  StreamPrefsEncoder encoder(1);
  encoder.Add("k", StreamPrefsValue(std::string("never saved")));
  const std::string bytes = encoder.Finish();
  dir.Write("StreamPrefs/Data.tmp-1-0", bytes.substr(0, bytes.size() / 2));

  kiln::Engine restarted;
  restarted.application().persistentDataPath = dir.path().string();
  StreamPrefs& store = StreamPrefs::Instance();
  store.SetEnabled(true);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.GetString("k"), "saved");
}

TEST_F(StreamPrefsTest, SaveWithoutAPathFails) {
  const fs::path engine_file = dir.path() / "engine_prefs.json";
  engine.prefs().Open(engine_file);
  engine.prefs().SetInt("x", 1);
  prefs.SetEnabled(true);  // enabled without a Load: no path
  // The missing path stops Save before it turns to the engine's preferences, although the argument
  // asks for those too.
  EXPECT_FALSE(prefs.Save(true));
  EXPECT_TRUE(LoggedError({"Save StreamPrefs Fail!(Empty path)"}));
  EXPECT_FALSE(fs::exists(engine_file)) << "the engine's preferences are not saved either";
}

TEST_F(StreamPrefsTest, SaveSavesTheEnginePreferencesWhenAsked) {
  const fs::path engine_file = dir.path() / "engine_prefs.json";
  engine.prefs().Open(engine_file);
  engine.prefs().SetInt("x", 1);
  EXPECT_TRUE(prefs.Save()) << "disabled: the engine's preferences";
  EXPECT_TRUE(fs::exists(engine_file));
  // Removed so that finding the file again later means that a new save wrote it.
  fs::remove(engine_file);

  prefs.SetEnabled(true);
  prefs.Load();
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(fs::exists(engine_file));
  // An enabled store saves its own entries and touches the engine's file only when asked with this
  // argument.
  EXPECT_TRUE(prefs.Save(true));
  EXPECT_TRUE(fs::exists(engine_file));
}

TEST_F(StreamPrefsTest, SavedEntriesLoadBackInOrder) {
  prefs.SetEnabled(true);
  prefs.Load();
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i) {
    // 10007 is prime and i stays below it, so the keys are all different but in scrambled order:
    // k0, k7919, k5831 and so on. Sorting them by number or by name would be noticed. The largest
    // product, 9999 x 7919 = 79182081, fits an int.
    std::string key = "k" + std::to_string((i * 7919) % 10007);
    keys.push_back(key);
    if (i % 3 == 0) prefs.SetString(key, "value " + std::to_string(i));
    else if (i % 3 == 1) prefs.SetInt(key, -i);
    else prefs.SetFloat(key, i / 3.0f);
  }
  // Removes an entry near the front, so thousands of later ones must keep their order across the
  // gap.
  prefs.DeleteKey(keys[5]);
  keys.erase(keys.begin() + 5);
  prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  keys.push_back("nan");
  ASSERT_TRUE(prefs.Save());

  StreamPrefs reader(engine);
  reader.SetEnabled(true);
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(reader.Keys(), keys);
  // The deleted entry was at index 5, so the first three keys still belong to i = 0, 1 and 2: one
  // string, one integer and one float.
  EXPECT_EQ(reader.GetString(keys[0]), "value 0");
  EXPECT_EQ(reader.GetInt(keys[1]), -1);
  EXPECT_EQ(reader.GetFloat(keys[2]), 2 / 3.0f);
  // NaN is not equal to itself, so it cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(reader.GetFloat("nan")));
}

// A save reuses the text hashes of the save before: after every kind of
// change the file must still share exactly the texts that are equal, as a
// fresh encoding of the same entries does.
TEST_F(StreamPrefsTest, EverySaveSharesExactlyTheEqualTexts) {
  prefs.SetEnabled(true);
  prefs.Load();
  // The model lists what the file should hold, in order. A changed entry keeps its place and a new
  // one goes to the end; the store must do the same, or the bytes differ.
  std::vector<std::pair<std::string, StreamPrefsValue>> model;
  auto set = [&](const std::string& key, const StreamPrefsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) prefs.SetString(key, *text);
    else if (const auto* number = std::get_if<int32_t>(&value)) prefs.SetInt(key, *number);
    else prefs.SetFloat(key, std::get<float>(value));
    auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    if (it != model.end()) it->second = value;
    else model.emplace_back(key, value);
  };
  auto erase = [&](const std::string& key) {
    prefs.DeleteKey(key);
    std::erase_if(model, [&](const auto& e) { return e.first == key; });
  };
  // The steps build on each other and must run in this order, with a save after each. After the
  // fifth, for example, "a" holds x, "b" holds 2.5 and "c" holds z, so no text is shared any more.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"first save",
       [&] {
         set("a", std::string("x"));
         set("b", std::string("y"));
         set("c", int32_t{1});
       }},
      {"a value takes another's text", [&] { set("b", std::string("x")); }},
      {"and leaves it", [&] { set("b", std::string("z")); }},
      {"a number becomes a shared text", [&] { set("c", std::string("z")); }},
      {"the first of the shared becomes a number", [&] { set("b", 2.5f); }},
      {"deleted and added again", [&] {
         // This moves "a" from the first place to the last, and its new text z now repeats that of
         // "c", which comes before it.
         erase("a");
         set("a", std::string("z"));
       }},
      {"after a reload", [&] {
         // The forced reload replaces all entries with those of the file, so hashes kept from
         // earlier saves must not be applied to the wrong texts.
         ASSERT_TRUE(prefs.Load(prefs.path(), true));
         set("d", std::string("x"));
       }},
      {"a reloaded text changes", [&] { set("c", std::string("x")); }},
      {"all deleted", [&] {
         prefs.DeleteAll();
         model.clear();
         set("e", std::string("x"));
       }},
  };
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    change();
    ASSERT_TRUE(prefs.Save());
    // The reference encodes the model from scratch for each step and so carries nothing over from
    // earlier saves.
    reference_encoder::Encoder reference(model.size());
    for (const auto& [key, value] : model) reference.Add(key, value);
    EXPECT_TRUE(vorn_test::TempDir::Read(DataFile()) == reference.Finish());
  }
}

// Lua strings are bytes, and the platform's reader refuses a whole file for
// one string that is not UTF-8: the store keeps what the platform's string
// conversion would have made of them, and finds them by the same bytes.
TEST_F(StreamPrefsTest, TextThatIsNotUtf8IsStoredAsThePlatformConvertsIt) {
  // This is the replacement character U+FFFD, written as its three UTF-8 bytes.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string key;
    std::string value;
    std::string stored_key;
    std::string stored_value;
  };
  // The number of replacements depends on how far a sequence was valid. E2 82 is the start of a
  // real character and becomes one; C0, ED A0 and F4 90 can begin none, so their bytes are
  // replaced singly, giving two, three and four.
  const Case cases[] = {
      {"plain", "caf\xC3\xA9", "plain", "caf\xC3\xA9"},
      {"lone \x80", "truncated \xE2\x82", "lone " + fffd, "truncated " + fffd},
      {"overlong \xC0\xAF", "surrogate \xED\xA0\x80", "overlong " + fffd + fffd,
       "surrogate " + fffd + fffd + fffd},
      {"past U+10FFFF \xF4\x90\x80\x80", "Latin-1 caf\xE9",
       "past U+10FFFF " + fffd + fffd + fffd + fffd, "Latin-1 caf" + fffd},
  };
  prefs.SetEnabled(true);
  prefs.Load();
  for (const Case& c : cases) {
    prefs.SetString(c.key, c.value);
    // The value is looked up by the original bytes and then by the converted key; both must lead
    // to the same entry.
    EXPECT_EQ(prefs.GetString(c.key), c.stored_value) << c.stored_key;
    EXPECT_EQ(prefs.GetString(c.stored_key), c.stored_value) << c.stored_key;
  }
  prefs.SetInt("count \xFF", 3);
  EXPECT_EQ(prefs.GetInt("count " + fffd), 3);
  EXPECT_TRUE(prefs.HasKey("count \xFE")) << "another invalid byte converts to the same key";
  ASSERT_TRUE(prefs.Save());

  // The decoded entries hold string views, so the bytes are kept in a named string that outlives
  // them.
  const std::string saved = vorn_test::TempDir::Read(DataFile());
  const auto decoded = DecodeStreamPrefs(saved);
  // Four cases and the one counter make five entries; the lookups with other spellings added none.
  ASSERT_EQ(decoded.size(), 5u);
  for (const StreamPrefsEntryView& entry : decoded) {
    EXPECT_TRUE(kiln::IsValidUtf8(entry.key)) << entry.key;
    if (const auto* text = std::get_if<std::string_view>(&entry.value)) {
      EXPECT_TRUE(kiln::IsValidUtf8(*text));
    }
  }
  StreamPrefs reader(engine);
  reader.SetEnabled(true);
  ASSERT_TRUE(reader.Load());
  for (const Case& c : cases) EXPECT_EQ(reader.GetString(c.stored_key), c.stored_value) << c.stored_key;
  EXPECT_EQ(reader.GetInt("count " + fffd), 3);
  // Deleting converts its key as well: the raw byte FF removes the entry stored under the
  // replacement character.
  reader.DeleteKey("count \xFF");
  EXPECT_FALSE(reader.HasKey("count " + fffd));
}

TEST_F(StreamPrefsTest, EachEngineHasItsOwnStore) {
  prefs.SetEnabled(true);
  // Building the engine is enough to change what Instance() returns, while prefs still refers to
  // the first engine's store.
  kiln::Engine other;
  EXPECT_FALSE(StreamPrefs::Instance().Enabled());
  EXPECT_NE(&StreamPrefs::Instance(), &prefs);
}

}  // namespace
}  // namespace vorn
