#include "kiln/packages/zip_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>

#include "support/alloc_meter.h"
#include "support/hostile_zip.h"
#include "support/temp_dir.h"

namespace {
using kiln::ZipArchive;
using vorn_test::BuildZip;
using vorn_test::ZipEntry;

std::vector<uint8_t> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

const std::string kHello = "hello world";

std::string TwoEntries() { return BuildZip({{"a.txt", kHello}, {"b.txt", std::string(100, 'b')}}); }
std::string DeflatedText() { return BuildZip({{"a.txt", std::string(1100, 'a'), true}}); }

using Patch = std::function<void(std::string&)>;
// The archive `base` makes, with `lie` written into its headers.
std::function<std::string()> Lying(Patch lie, std::function<std::string()> base = TwoEntries) {
  return [=] {
    std::string zip = base();
    lie(zip);
    return zip;
  };
}

struct Row {
  const char* what;
  std::function<std::string()> make;
  std::string entry;     // read after a successful open; empty: the open must fail
  const char* expected;  // part of the failure's reason
};

// Each row is a small archive that lies; the failure must say what is wrong
// and nothing may be allocated for the size a header claims.
TEST(ZipArchiveHostile, LyingArchivesFailWithTheirReasonAndBoundedMemory) {
  using namespace vorn_test;
  const Row rows[] = {
      {"empty", [] { return std::string(); }, "", "no zip directory at its end"},
      {"garbage", [] { return std::string(500, 'x'); }, "", "no zip directory at its end"},
      {"truncated", Lying([](std::string& z) { z.resize(z.size() / 2); }), "", "no zip directory at its end"},
      {"two entries with one name", Lying([](std::string& z) { RenameEntry(z, "b.txt", "a.txt"); }), "",
       "two entries are named \"a.txt\""},
      {"stored size beyond the file", Lying([](std::string& z) { SetStoredSize(z, "a.txt", 0x7fffffff); }), "",
       "entry \"a.txt\" claims 2147483647 stored bytes, more than the whole archive holds"},
      {"stored entry claims fewer bytes", Lying([](std::string& z) { SetDeclaredSize(z, "a.txt", 5); }), "a.txt",
       "entry \"a.txt\" claims 5 bytes but stores 11"},
      {"stored entry claims 4 GiB", Lying([](std::string& z) { SetDeclaredSize(z, "a.txt", 0xFFFFFFF0); }), "a.txt",
       "entry \"a.txt\" claims 4294967280 bytes but stores 11"},
      {"deflated entry claims fewer bytes",
       Lying([](std::string& z) { SetDeclaredSize(z, "a.txt", 20); }, DeflatedText), "a.txt",
       "entry \"a.txt\" holds more than the 20 bytes it declares"},
      {"deflated entry claims 4 GiB",
       Lying([](std::string& z) { SetDeclaredSize(z, "a.txt", 0xFFFFFFF0); }, DeflatedText), "a.txt",
       "entry \"a.txt\" claims 4294967280 bytes, over the limit of 268435456"},
      // Within every limit, so only reading shows the lie: the buffer must
      // grow with the data, not be made for the 150 MiB up front.
      {"deflated entry claims 150 MiB of its 1 MiB",
       Lying([](std::string& z) { SetDeclaredSize(z, "noise.bin", 150u << 20); },
             [] { return BuildZip({{"noise.bin", Noise(1 << 20), true}}); }),
       "noise.bin", "entry \"noise.bin\" ends after 1048576 of the 157286400 bytes it declares"},
      {"ratio bomb", [] { return BuildZip({{"zeros.bin", std::string(8 << 20, '\0'), true}}); }, "zeros.bin",
       "more than 200 times as many"},
      {"bad checksum", Lying([](std::string& z) { CorruptFirst(z, kHello); }), "a.txt",
       "entry \"a.txt\" fails its checksum"},
      {"encrypted entry", Lying([](std::string& z) { SetEncryptedFlag(z, "a.txt"); }), "a.txt",
       "entry \"a.txt\" is encrypted"},
      // The checksum is taken while the data is decoded, not by libzip.
      {"stored entry with another checksum", Lying([](std::string& z) { SetCrc(z, "a.txt", 0x12345678); }), "a.txt",
       "entry \"a.txt\" fails its checksum"},
      {"deflated entry with another checksum",
       Lying([](std::string& z) { SetCrc(z, "a.txt", 0x12345678); }, DeflatedText), "a.txt",
       "entry \"a.txt\" fails its checksum"},
      {"deflated data of a reserved block type",
       Lying([](std::string& z) { OverwriteData(z, "a.txt", 0, 0xff); }, DeflatedText), "a.txt",
       "entry \"a.txt\" holds damaged compressed data"},
      // Within four times its compressed bytes, so made for up front: the
      // lie still ends the read.
      {"deflated entry claims three times its noise",
       Lying([](std::string& z) { SetDeclaredSize(z, "noise.bin", 3 << 16); },
             [] { return BuildZip({{"noise.bin", Noise(1 << 16), true}}); }),
       "noise.bin", "entry \"noise.bin\" ends after 65536 of the 196608 bytes it declares"},
      {"a name asked for with a NUL", TwoEntries, std::string("a.txt\0../x", 10), "no entry \"a.txt\\0../x\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<uint8_t> bytes = AsBytes(row.make());
    const size_t input = bytes.size();
    vorn_test::AllocMeter meter;
    auto zip = ZipArchive::OpenBytes(std::move(bytes));
    if (row.entry.empty()) {
      ASSERT_FALSE(zip.has_value());
      EXPECT_NE(zip.error().find(row.expected), std::string::npos) << zip.error();
    } else {
      ASSERT_TRUE(zip.has_value()) << zip.error();
      auto read = zip->Read(row.entry);
      ASSERT_FALSE(read.has_value());
      EXPECT_NE(read.error().find(row.expected), std::string::npos) << read.error();
      std::vector<uint8_t> out(16);
      EXPECT_FALSE(zip->ReadInto(row.entry, out).has_value());
    }
    EXPECT_LT(meter.peak_above_start(), 64 * 1024 + 4 * input);
  }
}

TEST(ZipArchive, ReadsWholeEntriesAndCountsWhatTheyDeclare) {
  const std::string big = Noise(300 * 1024);
  auto zip = ZipArchive::OpenBytes(AsBytes(BuildZip({{"a.txt", kHello}, {"big.bin", big, true}, {"empty", ""}})));
  ASSERT_TRUE(zip.has_value()) << zip.error();
  auto a = zip->Read("a.txt");
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(std::string(a->begin(), a->end()), kHello);
  auto b = zip->Read("big.bin");
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(std::string(b->begin(), b->end()), big);
  EXPECT_TRUE(zip->Read("empty").has_value());
  EXPECT_EQ(zip->ReadableBytes(), kHello.size() + big.size());
  // A caller's cap refuses before reading.
  auto capped = zip->Read("big.bin", 1000);
  ASSERT_FALSE(capped.has_value());
  EXPECT_NE(capped.error().find("over the limit of 1000"), std::string::npos) << capped.error();
  // The fill needs the exact size.
  std::vector<uint8_t> exact(kHello.size()), wrong(kHello.size() + 1);
  EXPECT_TRUE(zip->ReadInto("a.txt", exact).has_value());
  EXPECT_EQ(std::string(exact.begin(), exact.end()), kHello);
  EXPECT_FALSE(zip->ReadInto("a.txt", wrong).has_value());
}

// Stored and deflated entries are decoded from the archive's bytes where
// libzip found them, other methods through libzip: every size around the
// decoders' pieces, in an order that never follows the archive's, from
// memory and from a file, must give back exactly what was put in.
TEST(ZipArchive, EveryMethodAndSizeReadsBackExactly) {
  struct Method {
    const char* name;
    bool deflate;
    int32_t method;
  };
  const Method methods[] = {{"stored", false, -1}, {"deflated", true, -1}, {"bzip2", false, ZIP_CM_BZIP2}};
  const size_t sizes[] = {0, 1, 255, 256, 4097, (128 << 10) - 1, 128 << 10, (128 << 10) + 1, (300 << 10) + 7};
  std::vector<ZipEntry> entries;
  for (const Method& m : methods)
    for (size_t size : sizes)
      for (bool text : {false, true}) {
        std::string data = text ? std::string() : Noise(size);
        for (size_t i = 0; text && data.size() < size; ++i) data += "vertex " + std::to_string(i % 97) + ' ';
        data.resize(size);
        // Names of several lengths move every entry's data around.
        entries.push_back({std::string(size % 7 + 1, 'n') + m.name + std::to_string(size) + (text ? "t" : "b"), data,
                           m.deflate, m.method});
      }
  vorn_test::TempDir dir;
  const std::string bytes = BuildZip(entries);
  const auto path = dir.Write("all.zip", bytes);
  auto from_memory = ZipArchive::OpenBytes(AsBytes(bytes));
  auto from_file = ZipArchive::OpenFile(path);
  ASSERT_TRUE(from_memory.has_value()) << from_memory.error();
  ASSERT_TRUE(from_file.has_value()) << from_file.error();
  for (ZipArchive* zip : {&*from_memory, &*from_file})
    for (int pass = 0; pass < 2; ++pass)
      for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        SCOPED_TRACE(e->name);
        auto read = zip->Read(e->name);
        ASSERT_TRUE(read.has_value()) << read.error();
        ASSERT_TRUE(std::string(read->begin(), read->end()) == e->data);
        std::vector<uint8_t> into(e->data.size());
        ASSERT_TRUE(zip->ReadInto(e->name, into).has_value());
        ASSERT_TRUE(std::string(into.begin(), into.end()) == e->data);
      }
}

// Deflated entries share one zlib stream per archive: what a damaged entry
// left in it must never reach the next entry.
TEST(ZipArchive, ADamagedDeflatedEntryLeavesTheNextReadWhole) {
  const std::string text(5000, 't');
  std::string bytes = BuildZip({{"bad.txt", Noise(3000), true}, {"good.txt", text, true}});
  vorn_test::OverwriteData(bytes, "bad.txt", 0, 0xff);
  auto zip = ZipArchive::OpenBytes(AsBytes(bytes));
  ASSERT_TRUE(zip.has_value()) << zip.error();
  for (int round = 0; round < 2; ++round) {
    auto bad = zip->Read("bad.txt");
    ASSERT_FALSE(bad.has_value());
    EXPECT_NE(bad.error().find("holds damaged compressed data"), std::string::npos) << bad.error();
    auto good = zip->Read("good.txt");
    ASSERT_TRUE(good.has_value()) << good.error();
    EXPECT_TRUE(std::string(good->begin(), good->end()) == text);
  }
}

TEST(ZipArchive, AMissingFileIsNamedAsSuch) {
  auto zip = ZipArchive::OpenFile("/nonexistent/vorn/package.zip");
  ASSERT_FALSE(zip.has_value());
  EXPECT_NE(zip.error().find("no such file"), std::string::npos) << zip.error();
}

// What stands where a package should be: each fails with its reason, and
// none of them blocks (a pipe is never waited on).
TEST(ZipArchive, PathsThatHoldNoArchiveFailWithTheirReason) {
  vorn_test::TempDir dir;
  const auto archive = dir.Write("good.zip", TwoEntries());
  std::filesystem::create_directories(dir / "folder.zip");
  ASSERT_EQ(::mkfifo((dir / "pipe.zip").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "folder.zip", dir / "link.zip");
  const std::pair<std::string, const char*> rows[] = {
      {(dir / "missing.zip").string(), "no such file"},
      {(dir / "missing" / "a.zip").string(), "no such file"},
      {dir.Write("empty.zip", "").string(), "no zip directory at its end"},
      {dir.Write("garbage.zip", std::string(500, 'x')).string(), "no zip directory at its end"},
      {dir.Write("half.zip", TwoEntries().substr(0, TwoEntries().size() / 2)).string(), "no zip directory"},
      {(dir / "folder.zip").string(), "it cannot be read"},
      {(dir / "link.zip").string(), "it cannot be read"},
      {(dir / "pipe.zip").string(), "it cannot be read"},
      {archive.string() + std::string("\0.evil", 6), "its path holds a NUL"},
  };
  for (const auto& [path, reason] : rows) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    auto zip = ZipArchive::OpenFile(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_FALSE(zip.has_value());
    EXPECT_NE(zip.error().find(reason), std::string::npos) << zip.error();
  }
}

// The archive is read from a mapping of the file: replacing the file (as a
// download does, by rename) must not change what the open archive reads.
TEST(ZipArchive, AnOpenArchiveKeepsReadingTheFileItOpened) {
  vorn_test::TempDir dir;
  const auto path = dir.Write("package.zip", TwoEntries());
  auto zip = ZipArchive::OpenFile(path);
  ASSERT_TRUE(zip.has_value()) << zip.error();
  const auto replacement = dir.Write("next.zip", BuildZip({{"a.txt", "replaced"}}));
  std::filesystem::rename(replacement, path);
  auto a = zip->Read("a.txt");
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(std::string(a->begin(), a->end()), kHello);
  EXPECT_TRUE(zip->Read("b.txt").has_value());
  EXPECT_EQ(zip->ReadableBytes(), kHello.size() + 100);
}

}  // namespace
