/*
 * Exercises StreamPrefsTable against a plain vector model, on entries adopted from a file buffer,
 * on the text hashes it keeps, and for load time on chosen keys. TextOf and ExpectSame bring table
 * and model to the same printed form, so order, values and size compare directly. Two tests hand
 * Adopt a buffer together with views into it. The hash test runs its steps on one table, so each
 * starts from what the last one left. The timing test compares two key sets with each other, not
 * with a fixed limit.
 */
#include "core/stream_prefs_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/nrbf_format.h"
#include "core/stream_prefs_hash.h"

namespace vorn {
namespace {

using Model = std::vector<std::pair<std::string, StreamPrefsValue>>;  // insertion order

// Both overloads have to print alike, since one reads the table's views and the other the model's
// strings. std::to_string gives a float six decimals, enough for the churn test's eighths, which
// go up to 124.875.
std::string TextOf(const StreamPrefsTable::Value& v) {
  switch (v.index()) {
    case 0: return "s:" + std::string(std::get<0>(v));
    case 1: return "i:" + std::to_string(std::get<1>(v));
    default: return "f:" + std::to_string(std::get<2>(v));
  }
}
std::string TextOf(const StreamPrefsValue& v) {
  switch (v.index()) {
    case 0: return "s:" + std::get<0>(v);
    case 1: return "i:" + std::to_string(std::get<1>(v));
    default: return "f:" + std::to_string(std::get<2>(v));
  }
}

// ForEach shows the order and any leftovers, Find shows that each key can be looked up; an entry
// could pass one and fail the other. The ASSERT leaves only this helper, so the calling test goes
// on after a missing key.
void ExpectSame(const StreamPrefsTable& table, const Model& model) {
  std::vector<std::string> got, want;
  table.ForEach([&](std::string_view k, const StreamPrefsTable::Value& v) {
    got.push_back(std::string(k) + "=" + TextOf(v));
  });
  for (const auto& [k, v] : model) {
    want.push_back(k + "=" + TextOf(v));
    const auto* found = table.Find(k);
    ASSERT_NE(found, nullptr) << k;
    EXPECT_EQ(TextOf(*found), TextOf(v)) << k;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(table.size(), model.size());
}

// Random sets, overwrites and erases over a small key space, so probe runs
// collide, erased slots are refilled and the table compacts itself; the
// insertion order and every lookup must match a plain model throughout.
TEST(StreamPrefsTable, MatchesAPlainModelUnderChurn) {
  std::mt19937 random(7);
  StreamPrefsTable table;
  Model model;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "k" + std::to_string(random() % 300);
    auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    if (random() % 3 == 0) {
      table.Erase(key);
      if (it != model.end()) model.erase(it);
      EXPECT_EQ(table.Find(key), nullptr);
    } else {
      StreamPrefsValue value;
      switch (random() % 3) {
        case 0: value = std::string(random() % 40, 'a' + static_cast<char>(step % 26)); break;
        case 1: value = static_cast<int32_t>(random()); break;
        default: value = static_cast<float>(random() % 1000) / 8.0f;
      }
      table.Set(key, value);
      // An overwrite keeps the key's place in the order, while a key set again after an erase goes
      // to the end.
      if (it != model.end()) it->second = value;
      else model.emplace_back(key, value);
    }
    // The full comparison walks the whole model, so it runs at steps 0, 997, 1994 and so on, 21
    // times, instead of at each step.
    if (step % 997 == 0) ExpectSame(table, model);
  }
  ExpectSame(table, model);
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Find("k1"), nullptr);
}

TEST(StreamPrefsTable, AdoptedEntriesPointIntoTheFileUntilChanged) {
  const std::string text = "alphabetagamma";
  auto file = std::make_unique<char[]>(text.size());
  text.copy(file.get(), text.size());
  // Taken before file is moved into Adopt: moving the unique_ptr hands over the same heap block,
  // so the views stay valid.
  const std::string_view bytes(file.get(), text.size());
  std::vector<StreamPrefsEntryView> views = {
      {bytes.substr(0, 5), bytes.substr(5, 4)},
      {bytes.substr(9, 5), int32_t{3}},
  };
  StreamPrefsTable table = StreamPrefsTable::Adopt(std::move(file), views);
  ASSERT_NE(table.Find("alpha"), nullptr);
  EXPECT_EQ(std::get<std::string_view>(*table.Find("alpha")), "beta");
  // The temporary string is gone when this statement ends, so the Find below relies on the table
  // holding the text itself.
  table.Set("alpha", std::string("changed"));
  table.Set("new", std::string("x"));
  EXPECT_EQ(std::get<std::string_view>(*table.Find("alpha")), "changed");
  EXPECT_EQ(std::get<int32_t>(*table.Find("gamma")), 3);

  // The error has to carry the offset of the repeat, 20, not that of the first entry, 10.
  std::vector<StreamPrefsEntryView> twice = {{"same", int32_t{1}, 10}, {"same", int32_t{2}, 20}};
  try {
    StreamPrefsTable::Adopt(std::unique_ptr<const char[]>(), twice);
    ADD_FAILURE() << "a repeated key was adopted";
  } catch (const nrbf::FormatError& e) {
    EXPECT_EQ(e.offset(), 20u);
  }
}

// A save takes each text's hash from the table, kept from the save before:
// a hash left over from an earlier value would split equal texts, and the
// file would stop sharing them. Every step reads the hashes first, so each
// change meets hashes already kept.
TEST(StreamPrefsTable, KeptTextHashesFollowEveryChange) {
  const std::string text = "aonebtwoc";
  auto file = std::make_unique<char[]>(text.size());
  text.copy(file.get(), text.size());
  const std::string_view bytes(file.get(), text.size());
  StreamPrefsTable table = StreamPrefsTable::Adopt(
      std::move(file), {{bytes.substr(0, 1), bytes.substr(1, 3)},
                        {bytes.substr(4, 1), bytes.substr(5, 3)},
                        {bytes.substr(8, 1), int32_t{7}}});
  // Recomputes each text's hash with the seed of the table it is given, and expects 0 for a
  // number. The count at the end catches entries the walk skipped.
  auto expect_fresh = [](const StreamPrefsTable& t) {
    size_t seen = 0;
    t.ForEachWithTextHash([&](std::string_view key, const StreamPrefsTable::Value& value, uint64_t hash) {
      ++seen;
      const auto* held = std::get_if<std::string_view>(&value);
      EXPECT_EQ(hash, held ? SipHash13(t.text_seed(), *held) : 0) << key;
    });
    EXPECT_EQ(seen, t.size());
  };
  const std::pair<const char*, std::function<void(StreamPrefsTable&)>> steps[] = {
      {"as adopted", [](StreamPrefsTable&) {}},
      {"a string over an adopted string", [](StreamPrefsTable& t) { t.Set("a", std::string("uno")); }},
      {"an int over a string", [](StreamPrefsTable& t) { t.Set("b", int32_t{2}); }},
      {"a string over an int", [](StreamPrefsTable& t) { t.Set("b", std::string("dos")); }},
      {"a string over an adopted int", [](StreamPrefsTable& t) { t.Set("c", std::string("tres")); }},
      {"a float over a string", [](StreamPrefsTable& t) { t.Set("a", 1.5f); }},
      {"a string over a float", [](StreamPrefsTable& t) { t.Set("a", std::string("one")); }},
      {"the same string again", [](StreamPrefsTable& t) { t.Set("a", std::string("one")); }},
      {"erased and set again",
       [](StreamPrefsTable& t) {
         t.Erase("b");
         t.Set("b", std::string("two again"));
       }},
      {"growth moves the entries",
       [](StreamPrefsTable& t) {
         // Lengths run from 0 to 6, so every seventh text is empty; it still needs the hash of an
         // empty text, not the 0 of a number.
         for (int i = 0; i < 200; ++i) t.Set("g" + std::to_string(i), std::string(i % 7, 'g'));
       }},
      {"compaction moves the entries",
       [](StreamPrefsTable& t) {
         // Leaves 13 of 203 entries: a, b, c and g190 to g199. The Set then changes one of those
         // that stayed.
         for (int i = 0; i < 190; ++i) t.Erase("g" + std::to_string(i));
         t.Set("g195", std::string("after"));
       }},
      {"moved to another table and back",
       [](StreamPrefsTable& t) {
         // Seed and kept hashes have to travel together: a hash made under one table's seed would
         // not match a check under another's.
         StreamPrefsTable moved = std::move(t);
         moved.Set("c", std::string("moved"));
         t = std::move(moved);
       }},
      {"cleared and set again",
       [](StreamPrefsTable& t) {
         t.Clear();
         t.Set("a", std::string("one"));
         t.Set("b", int32_t{1});
       }},
  };
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    change(table);
    expect_fresh(table);
  }
}

// Keys come from a stored file: 50,000 keys whose unseeded hashes crowd
// into a few home slots once made every load quadratic (about 50 times
// slower). With a secret seed they spread like any others.
TEST(StreamPrefsTable, KeysChosenToCrowdOneRegionLoadLikeOthers) {
  constexpr size_t kKeys = 50000;
  constexpr size_t kSlots = 131072;  // the table's size for kKeys
  std::vector<std::string> crowded, ordinary;
  for (uint64_t i = 0; crowded.size() < kKeys; ++i) {
    std::string key = "__lazy_web_download__ui/atlas_" + std::to_string(i);
    // The mask keeps the low 17 bits, and keys falling in the first 8,192 of 131,072 slots are
    // chosen, about one in sixteen, so the loop tries roughly 800,000. The copy into crowded has
    // to come before the move into ordinary.
    if ((std::hash<std::string_view>{}(key) & (kSlots - 1)) < kSlots / 16) crowded.push_back(key);
    if (ordinary.size() < kKeys) ordinary.push_back(std::move(key));
  }
  auto load_seconds = [](const std::vector<std::string>& keys) {
    std::vector<StreamPrefsEntryView> views;
    for (const std::string& key : keys) views.push_back({key, int32_t{1}});
    const auto start = std::chrono::steady_clock::now();
    // Only Adopt is timed: the views are built before the clock starts and the table is destroyed
    // after it is read. The views point at strings in keys, which outlive the table, so no buffer
    // is handed over.
    StreamPrefsTable table = StreamPrefsTable::Adopt(std::unique_ptr<const char[]>(), views);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(table.size(), keys.size());
    return took.count();
  };
  // Interleaved rounds, best of each: a loaded machine slows both alike.
  double crowded_best = std::numeric_limits<double>::max();
  double ordinary_best = std::numeric_limits<double>::max();
  for (int round = 0; round < 7; ++round) {
    ordinary_best = std::min(ordinary_best, load_seconds(ordinary));
    crowded_best = std::min(crowded_best, load_seconds(crowded));
  }
  // If the best ordinary load took 10 ms, the crowded one would have to stay under 80 ms; a
  // fiftyfold slowdown would take 500 ms and fail.
  EXPECT_LT(crowded_best, 8 * ordinary_best);
}

}  // namespace
}  // namespace vorn
