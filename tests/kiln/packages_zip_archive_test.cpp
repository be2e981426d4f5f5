#include "kiln/packages/zip_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "support/alloc_meter.h"
#include "support/hostile_zip.h"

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

TEST(ZipArchive, AMissingFileIsNamedAsSuch) {
  auto zip = ZipArchive::OpenFile("/nonexistent/vorn/package.zip");
  ASSERT_FALSE(zip.has_value());
  EXPECT_NE(zip.error().find("no such file"), std::string::npos) << zip.error();
}

}  // namespace
