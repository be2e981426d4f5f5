/*
 * Runs three decoders over one set of well-formed and damaged streams and compares what they
 * return. Cases() takes the streams from fixtures, the encoder and hand-written records, and marks
 * each with whether DecodeExactLayout must accept it. The test turns the answers into plain
 * strings through Decode and Print, so entries and error texts compare with ordinary equality. The
 * record graph's answer is the standard the other two are held to.
 */
#include "core/stream_prefs_exact_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/nrbf_format.h"
#include "nrbf_test_bytes.h"
#include "stream_prefs_damaged_streams.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using nrbf_test::Bytes;

std::string Fixture(const std::string& name) {
  return vorn_test::TempDir::Read(std::filesystem::path(VORN_TEST_FIXTURES) / "streamprefs" / name);
}

// What a decoder made of a stream: its entries, or its error.
struct Outcome {
  std::vector<std::string> entries;  // key, value and offset, printed
  std::string error;
};

// Copies the views into a string that owns its text, so a result does not depend on what the
// decoder's views point at. An int 1 under key "k" at offset 10 prints as k=i:1@10; the letter
// keeps the text "1" apart from the number.
std::string Print(const StreamPrefsEntryView& e) {
  std::string value;
  // A float prints as its bit pattern, 0.5f as f:1056964608, so values that differ in a single bit
  // differ in print and a NaN can equal itself.
  if (const auto* text = std::get_if<std::string_view>(&e.value)) value = "s:" + std::string(*text);
  else if (const auto* number = std::get_if<int32_t>(&e.value)) value = "i:" + std::to_string(*number);
  else value = "f:" + std::to_string(std::bit_cast<uint32_t>(std::get<float>(e.value)));
  return std::string(e.key) + "=" + value + "@" + std::to_string(e.offset);
}

// Only FormatError counts as a decoder's answer; another exception leaves this function and fails
// the test. When decode throws, entries stays empty, since printing starts once the whole list is
// returned.
Outcome Decode(const std::function<std::vector<StreamPrefsEntryView>(std::string_view)>& decode, const std::string& bytes) {
  Outcome out;
  try {
    for (const auto& e : decode(bytes)) out.entries.push_back(Print(e));
  } catch (const nrbf::FormatError& e) {
    out.error = e.what();
  }
  return out;
}

// The layout as the store writes it, built by hand so each byte can be
// damaged: pairs of key and value records after the fixed head.
struct Layout {
  int32_t pairs;
  std::function<void(Bytes&)> body;
  std::string Build() const {
    Bytes b;
    b.Header().TypedDictionary(pairs).EmptyComparer().PairArray(pairs);
    body(b);
    return b.End().str();
  }
};

struct Case {
  std::string name;
  std::string bytes;
  bool exact;  // the single pass must take it
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::string small = Fixture("small.bin"), lazy = Fixture("lazy300.bin");
  cases.push_back({"platform file small.bin", small, true});
  cases.push_back({"platform file lazy300.bin", lazy, true});
  // The encoder keeps views of the texts until Finish.
  const std::pair<const char*, StreamPrefsValue> written[] = {
      {"a", std::string("same")}, {"", std::string()}, {"b", std::string("same")}, {"n", -7}};
  StreamPrefsEncoder encoder(std::size(written));
  for (const auto& [key, value] : written) encoder.Add(key, value);
  cases.push_back({"written by the store, a shared text", encoder.Finish(), true});

  // Pairs and texts draw on one running count, with pair ids negated: pair -4, key 5, value 6,
  // then pair -7, key 8. References, boxed numbers and null take no id, so the pair after key 8 is
  // -9. The two references point back to text 6 and to the first key, 5.
  const Layout all_values{5, [](Bytes& b) {
                            b.FirstPair(-4).String(5, "s").String(6, "text");
                            b.NextPair(-7, -4).String(8, "r").Ref(6);
                            b.NextPair(-9, -4).String(10, "key ref").Ref(5);
                            b.NextPair(-11, -4).String(12, "i").BoxedInt(1 << 30);
                            b.NextPair(-13, -4).String(14, "null").Null();
                          }};
  cases.push_back({"every value kind", all_values.Build(), true});
  cases.push_back({"forward reference", Layout{2, [](Bytes& b) {
                                               b.FirstPair(-4).String(5, "k").Ref(7);
                                               b.NextPair(-6, -4).String(7, "later").BoxedFloat(0.5f);
                                             }}.Build(),
                   false});
  cases.push_back({"reference to a pair", Layout{2, [](Bytes& b) {
                                                 b.FirstPair(-4).String(5, "k").BoxedInt(1);
                                                 b.NextPair(-6, -4).String(7, "p").Ref(-4);
                                               }}.Build(),
                   false});
  cases.push_back({"duplicate id", Layout{2, [](Bytes& b) {
                                          b.FirstPair(-4).String(5, "k").String(6, "v");
                                          b.NextPair(-7, -4).String(6, "again").BoxedInt(2);
                                        }}.Build(),
                   false});
  cases.push_back({"ids out of order", Layout{1, [](Bytes& b) { b.FirstPair(-4).String(9, "k").String(5, "v"); }}.Build(),
                   false});
  // A repeated key is no error at this level: the single pass has to take it and the graph has to
  // decode it. StreamPrefsTable::Adopt is where it is refused.
  cases.push_back({"duplicate key", Layout{2, [](Bytes& b) {
                                           b.FirstPair(-4).String(5, "k").BoxedInt(1);
                                           b.NextPair(-6, -4).String(7, "k").BoxedInt(2);
                                         }}.Build(),
                   true});
  cases.push_back({"unknown record as a value", Layout{1, [](Bytes& b) { b.FirstPair(-4).String(5, "k").U8(0x30); }}.Build(),
                   false});
  cases.push_back({"a long value", Layout{1, [](Bytes& b) { b.FirstPair(-4).String(5, "k").U8(8).U8(9).I64(3); }}.Build(),
                   false});
  cases.push_back({"library before a value",
                   Layout{1, [](Bytes& b) { b.FirstPair(-4).String(5, "k").U8(12).I32(9).Str("lib").BoxedInt(1); }}.Build(),
                   false});
  cases.push_back({"a record after the pairs", [] {
                     std::string bytes = Layout{1, [](Bytes& b) { b.FirstPair(-4).String(5, "k").Null(); }}.Build();
                     // Drops the end record, one byte long, so the stray text lands between the
                     // last pair and a new end record.
                     bytes.pop_back();
                     return bytes + Bytes().String(6, "stray").End().str();
                   }(),
                   false});
  // substr clamps the length, so both fixtures have to be longer than 300 bytes: a shorter one
  // would come back whole and be taken where the case expects a refusal.
  for (const std::string* file : {&small, &lazy})
    for (size_t cut : {size_t{17}, size_t{300}, file->size() / 2, file->size() - 1})
      cases.push_back({"platform file cut at " + std::to_string(cut), file->substr(0, cut), false});
  for (nrbf_test::DamagedCase& c : nrbf_test::DamagedCases()) cases.push_back({c.name, std::move(c.bytes), false});
  return cases;
}

// The single pass is only ever a shortcut: for every stream the store's
// load gives what the record graph gives, entries with their offsets or the
// same error, and where the single pass answers it agrees with the graph.
TEST(StreamPrefsExactLayout, GivesWhatTheRecordGraphGives) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome graph = Decode(DecodeStreamPrefsGraph, c.bytes);
    const Outcome load = Decode(DecodeStreamPrefs, c.bytes);
    EXPECT_EQ(load.entries, graph.entries);
    EXPECT_EQ(load.error, graph.error);
    const auto exact = DecodeExactLayout(c.bytes);
    // Checks both directions. If the single pass refused a stream marked true, the load could
    // still match by way of the graph, and only this line would show that the shortcut was lost.
    EXPECT_EQ(exact.has_value(), c.exact);
    if (!exact) continue;
    std::vector<std::string> printed;
    for (const auto& e : *exact) printed.push_back(Print(e));
    EXPECT_TRUE(graph.error.empty()) << graph.error;
    EXPECT_EQ(printed, graph.entries);
  }
}

}  // namespace
}  // namespace vorn
