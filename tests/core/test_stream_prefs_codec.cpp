#include "core/stream_prefs_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/nrbf_format.h"
#include "nrbf_test_bytes.h"
#include "stream_prefs_damaged_streams.h"
#include "stream_prefs_reference_encoder.h"
#include "support/alloc_meter.h"

namespace vorn {
namespace {

using nrbf_test::Bytes;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_FIXTURES) + "/streamprefs/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Entry {
  std::string key;
  StreamPrefsValue value;
};

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Floats compare by bit pattern so NaN and -0 are checked exactly.
bool SameValue(const StreamPrefsValue& a, const StreamPrefsValue& b) {
  if (a.index() != b.index()) return false;
  if (a.index() == 2) return FloatBits(std::get<float>(a)) == FloatBits(std::get<float>(b));
  return a == b;
}

std::string Describe(const StreamPrefsValue& v) {
  switch (v.index()) {
    case 0: return "string \"" + std::get<0>(v) + "\"";
    case 1: return "int " + std::to_string(std::get<1>(v));
    default: return "float bits " + std::to_string(FloatBits(std::get<2>(v)));
  }
}

std::vector<Entry> Owned(const std::vector<StreamPrefsEntryView>& views) {
  std::vector<Entry> out;
  for (const auto& v : views) {
    StreamPrefsValue value;
    if (v.value.index() == 0) value = std::string(std::get<0>(v.value));
    else if (v.value.index() == 1) value = std::get<1>(v.value);
    else value = std::get<2>(v.value);
    out.push_back({std::string(v.key), value});
  }
  return out;
}

void ExpectEntries(const std::vector<Entry>& got, const std::vector<Entry>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << "entry " << i;
    EXPECT_TRUE(SameValue(got[i].value, want[i].value))
        << "entry " << i << " \"" << want[i].key << "\": got " << Describe(got[i].value)
        << ", want " << Describe(want[i].value);
  }
}

std::vector<Entry> ReadJsonl(const std::string& name) {
  std::vector<Entry> out;
  std::istringstream lines(ReadFixture(name));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    Entry e;
    e.key = j.at("key").get<std::string>();
    std::string type = j.at("type").get<std::string>();
    if (type == "string") e.value = j.at("value").get<std::string>();
    else if (type == "int") e.value = j.at("value").get<int32_t>();
    else e.value = FloatFromBits(static_cast<uint32_t>(std::stoul(j.at("value").get<std::string>())));
    out.push_back(std::move(e));
  }
  return out;
}

std::string Encode(const std::vector<Entry>& entries) {
  StreamPrefsEncoder encoder(entries.size());
  for (const auto& e : entries) encoder.Add(e.key, e.value);
  return encoder.Finish();
}

// --- files written by the platform's own serialiser ---------------------------

class PlatformFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(PlatformFixture, LoadsExactlyTheListedEntries) {
  const std::string bytes = ReadFixture(GetParam() + ".bin");
  ExpectEntries(Owned(DecodeStreamPrefs(bytes)), ReadJsonl(GetParam() + ".jsonl"));
}

// Byte-identical output is the strongest evidence that an older client,
// which reads with that serialiser, reads what we write.
TEST_P(PlatformFixture, WritingTheSameEntriesGivesTheSameBytes) {
  const std::string bytes = ReadFixture(GetParam() + ".bin");
  EXPECT_EQ(Encode(ReadJsonl(GetParam() + ".jsonl")), bytes);
}

INSTANTIATE_TEST_SUITE_P(StreamPrefsCodec, PlatformFixture, ::testing::Values("small", "lazy300"));

// --- round trips ------------------------------------------------------------------

struct RoundTripCase {
  std::string name;
  std::vector<Entry> entries;
};

std::vector<RoundTripCase> RoundTripCases() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<RoundTripCase> cases = {
      {"empty", {}},
      {"one string", {{"k", std::string("v")}}},
      {"empty key and value", {{"", std::string("")}, {"e", std::string("")}}},
      {"non-ASCII", {{"名前", std::string("Ünïcödé ✓ 😀")}, {"ключ", std::string("значение")}}},
      {"extreme ints",
       {{"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {"neg", -1},
        {"zero", 0}}},
      {"special floats",
       {{"nan", std::numeric_limits<float>::quiet_NaN()},
        {"inf", inf},
        {"-inf", -inf},
        {"-0", -0.0f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"max", std::numeric_limits<float>::max()}}},
      {"equal values share one string",
       {{"a", std::string("same")}, {"b", std::string("same")}, {"c", std::string("same")}}},
      {"key equal to a value", {{"x", std::string("y")}, {"y", std::string("x")}}},
      {"long texts",
       {{std::string(128, 'k'), std::string(127, 'v')},
        {"16384", std::string(16384, 'w')},
        {"2097152", std::string(2097152, 'z')}}},
      {"embedded NUL", {{std::string("a\0b", 3), std::string("\0", 1)}}},
  };
  RoundTripCase many{"10000 mixed entries", {}};
  for (int i = 0; i < 10000; ++i) {
    std::string key = "__lazy_lua_download__src/mod" + std::to_string(i) + ".lua";
    if (i % 3 == 0) many.entries.push_back({key, std::string("{\"res\":\"r" + std::to_string(i) + "\"}")});
    else if (i % 3 == 1) many.entries.push_back({key, i * 7919 - 40000000});
    else many.entries.push_back({key, static_cast<float>(i) / 7.0f});
  }
  cases.push_back(std::move(many));
  return cases;
}

TEST(StreamPrefsCodec, RoundTripGivesTheSameEntries) {
  for (const auto& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Encode(c.entries);
    ExpectEntries(Owned(DecodeStreamPrefs(bytes)), c.entries);
  }
}

// Texts shared at a distance, between primitives, empty or equal to a key,
// and lengths whose prefix takes one to three bytes: where a reference id
// or a size would go wrong.
std::vector<RoundTripCase> SharingCases() {
  std::vector<RoundTripCase> cases = {
      {"one entry of each kind", {{"s", std::string("text")}}},
      {"one int", {{"i", 7}}},
      {"one float", {{"f", 1.5f}}},
      {"shared across primitives",
       {{"a", std::string("x")}, {"b", 1}, {"c", 2.5f}, {"d", std::string("x")}, {"e", std::string("y")},
        {"f", -3}, {"g", std::string("y")}, {"h", std::string("x")}}},
      {"empty texts shared", {{"a", std::string()}, {"b", 0}, {"c", std::string()}, {"d", std::string()}}},
      {"value equal to a key is not shared with it",
       {{"k", std::string("k")}, {"v", std::string("k")}, {"k2", std::string("v")}}},
      {"prefix lengths",
       {{std::string(127, 'a'), std::string(128, 'b')},
        {std::string(16383, 'c'), std::string(16384, 'd')},
        {"again", std::string(16384, 'd')}}},
  };
  RoundTripCase lazy{"lazy-download records with repeats", {}};
  for (int i = 0; i < 10000; ++i) {
    const std::string key = "__lazy_web_download__ui/atlas_" + std::to_string(i);
    if (i % 5 == 4) lazy.entries.push_back({key, i});
    else if (i % 11 == 10) lazy.entries.push_back({key, static_cast<float>(i) / 3.0f});
    else lazy.entries.push_back({key, std::string("{\"res\":\"ui/atlas_" + std::to_string(i % 997) + "\"}")});
  }
  cases.push_back(std::move(lazy));
  for (auto& c : RoundTripCases()) cases.push_back(std::move(c));
  return cases;
}

// The buffer is sized from the caller's text sizes: a size that is unknown,
// exact, too small or too large must never change a byte.
TEST(StreamPrefsCodec, WritesTheSameBytesAsTheEncoderBeforeIt) {
  for (const auto& c : SharingCases()) {
    SCOPED_TRACE(c.name);
    reference_encoder::Encoder reference(c.entries.size());
    size_t text_bytes = 0;
    for (const auto& e : c.entries) {
      reference.Add(e.key, e.value);
      text_bytes += e.key.size() + (e.value.index() == 0 ? std::get<0>(e.value).size() : 0);
    }
    const std::string want = reference.Finish();
    for (const size_t hint : {size_t{0}, text_bytes, size_t{1}, text_bytes / 2, text_bytes * 4 + 1}) {
      SCOPED_TRACE("text bytes given " + std::to_string(hint));
      StreamPrefsEncoder encoder(c.entries.size(), hint);
      for (const auto& e : c.entries) encoder.Add(e.key, e.value);
      const std::string got = encoder.Finish();
      ASSERT_EQ(got.size(), want.size());
      EXPECT_TRUE(got == want) << "first difference at byte "
                               << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    }
  }
}

TEST(StreamPrefsCodec, EncoderRefusesAWrongEntryCount) {
  StreamPrefsEncoder fewer(2);
  fewer.Add("a", StreamPrefsValue(1));
  EXPECT_THROW(fewer.Finish(), std::logic_error);
  StreamPrefsEncoder more(1);
  more.Add("a", StreamPrefsValue(1));
  EXPECT_THROW(more.Add("b", StreamPrefsValue(2)), std::logic_error);
}

// --- hand-built streams of other shapes that earlier clients may have written ---

// Shared strings (a value and a key written as references to earlier
// objects), a null value, and a comparer from a game library whose array
// member holds null runs.
TEST(StreamPrefsCodec, ReadsSharedReferencesAndNullRecords) {
  Bytes b;
  b.Header();
  b.U8(12).I32(7).Str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  b.U8(4).I32(1).Str(nrbf_test::DictionaryType());
  b.I32(4).Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
  b.U8(0).U8(4).U8(0).U8(3);
  b.U8(8).Str("Game.KeyComparer").I32(7).U8(8).Str(nrbf_test::PairType() + "[]");
  b.I32(9).Ref(2).I32(7).Ref(3);
  // The comparer: a class of the game's library with an object-array member.
  b.U8(5).I32(2).Str("Game.KeyComparer").I32(2).Str("ignoreCase").Str("table");
  b.U8(0).U8(5).U8(1).I32(7);
  b.U8(1);  // ignoreCase = true
  b.U8(16).I32(20).I32(8);  // single-object array of 8
  b.U8(13).U8(3).String(21, "t").U8(14).I32(3).Ref(21);
  b.PairArray(5);
  b.FirstPair(-4).String(5, "first").String(6, "shared text");
  b.NextPair(-7, -4).String(8, "second").Ref(6);
  b.NextPair(-9, -4).String(10, "nothing").Null();
  b.NextPair(-11, -4).Ref(21).BoxedInt(-5);  // the key is the comparer's string
  b.NextPair(-12, -4).String(13, "f").BoxedFloat(2.5f);
  b.End();

  ExpectEntries(Owned(DecodeStreamPrefs(b.str())),
                {{"first", std::string("shared text")},
                 {"second", std::string("shared text")},
                 {"nothing", std::string("")},
                 {"t", -5},
                 {"f", 2.5f}});
}

TEST(StreamPrefsCodec, ReadsLengthPrefixesOverOneByte) {
  const std::string key(200, 'k');       // two-byte prefix
  const std::string value(20000, 'v');  // three-byte prefix
  Bytes b;
  b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
  b.FirstPair(-4).String(5, key).String(6, value).End();
  EXPECT_EQ(static_cast<uint8_t>(b.str()[b.str().find(key) - 2]), 0xC8);  // 200 = 0xC8 0x01
  ExpectEntries(Owned(DecodeStreamPrefs(b.str())), {{key, value}});
}

// Classes written without type information carry every member as a
// record; other runtimes qualify names with other versions.
TEST(StreamPrefsCodec, ReadsUntypedRecordsAndOtherAssemblyVersions) {
  const std::string assembly = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
  Bytes b;
  b.Header();
  b.U8(2).I32(1).Str(nrbf_test::DictionaryType(assembly));
  b.I32(4).Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
  b.BoxedInt(2).Null().BoxedInt(3).Ref(3);
  b.U8(16).I32(3).I32(2);
  b.U8(2).I32(-4).Str(nrbf_test::PairType(assembly)).I32(2).Str("key").Str("value");
  b.String(5, "a").BoxedInt(1);
  b.NextPair(-6, -4).String(7, "b").String(8, "two");
  b.End();
  ExpectEntries(Owned(DecodeStreamPrefs(b.str())), {{"a", 1}, {"b", std::string("two")}});
}

// Ids need not come in order; one seen early must still be found once
// hundreds of later ones have been numbered past it.
TEST(StreamPrefsCodec, ReadsAnIdNumberedAheadOfTheOthers) {
  const auto entries = Owned(DecodeStreamPrefs(nrbf_test::FirstKeyNumberedAhead(400, false)));
  ASSERT_EQ(entries.size(), 400u);
  EXPECT_EQ(entries.front().key, "first");
  EXPECT_EQ(entries.back().key, "k399");
  EXPECT_TRUE(SameValue(entries.back().value, 399));
}

TEST(StreamPrefsCodec, DictionaryThatNeverHeldEntriesIsEmpty) {
  Bytes b;
  b.Header();
  b.U8(4).I32(1).Str(nrbf_test::DictionaryType());
  b.I32(3).Str("Version").Str("Comparer").Str("HashSize").U8(0).U8(3).U8(0);
  b.U8(8).Str(nrbf_test::ComparerType()).U8(8);
  b.I32(0).Ref(2).I32(0).EmptyComparer().End();
  EXPECT_TRUE(DecodeStreamPrefs(b.str()).empty());
}

// --- damaged and hostile streams -------------------------------------------------

using nrbf_test::DamagedCases;

TEST(StreamPrefsCodec, DamagedStreamsFailWithOffset) {
  for (const auto& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    try {
      DecodeStreamPrefs(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const nrbf::FormatError& e) {
      EXPECT_LE(e.offset(), c.bytes.size());
      EXPECT_NE(std::string(e.what()).find("at byte offset"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Counts in a stream are claims of a stored file: memory must follow the
// bytes that arrive, never the claims (one such file took 1.5 GB at every
// start). The bound is the reader's promise for any stream.
TEST(StreamPrefsCodec, MemoryStaysASmallMultipleOfTheStream) {
  constexpr size_t kTimesTheStream = 40;
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;  // empty: decodes
  };
  const Case cases[] = {
      {"a file of the platform", ReadFixture("lazy300.bin"), ""},
      {"64 nested arrays of 1,000,000", nrbf_test::NestedArrays(64, 1000000, 1 << 20), "truncated"},
      {"a 100,000-member class nested 64 deep", nrbf_test::NestedClasses(64, 100000, 1 << 20),
       "truncated"},
      {"arrays of 900,000 filled by runs of nulls", nrbf_test::NullRunArrays(60, 900000, 1 << 20),
       "exceeds the stream's size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vorn_test::AllocMeter meter;
    try {
      const size_t entries = DecodeStreamPrefs(c.bytes).size();
      EXPECT_TRUE(c.message.empty()) << "decoded " << entries << " entries";
    } catch (const nrbf::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_FALSE(c.message.empty()) << e.what();
    }
    EXPECT_LE(meter.peak_above_start(), kTimesTheStream * c.bytes.size())
        << meter.peak_above_start() / c.bytes.size() << " times the stream";
  }
}

// Random damage must end in an error or a clean result, never a crash or an
// allocation beyond the input (run under ASan).
TEST(StreamPrefsCodec, SurvivesRandomDamage) {
  std::mt19937 random(1234);
  const std::string valid = Encode({{"alpha", std::string("one")}, {"beta", 2}, {"gamma", 3.0f},
                                    {"delta", std::string("one")}});
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = valid;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    try {
      EXPECT_LE(DecodeStreamPrefs(bytes).size(), bytes.size());  // no entries from a lying count
    } catch (const nrbf::FormatError&) {
      ++refused;
    }
  }
  for (int round = 0; round < 500; ++round) {
    std::string bytes(random() % 200, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    if (round % 2 && bytes.size() > 17) bytes.replace(0, 17, valid.substr(0, 17));
    try {
      EXPECT_LE(DecodeStreamPrefs(bytes).size(), bytes.size());
    } catch (const nrbf::FormatError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 1000);  // damage is noticed, not read as some other store
}

}  // namespace
}  // namespace vorn
