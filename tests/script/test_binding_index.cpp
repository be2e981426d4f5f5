#include "script/binding_index.h"

#include <cstdint>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vorn_test {
namespace {

// Erasing from an open-addressed table is where entries get lost: a run
// left with a gap hides every entry behind it. Random work against a plain
// map, over id patterns that pile entries into the same runs.
TEST(BindingIndex, AgreesWithAMapUnderRandomBindAndUnbind) {
  struct Pattern {
    const char* name;
    int32_t first;
    int32_t stride;
  };
  const Pattern patterns[] = {
      {"consecutive", 1, 1},       {"every 4096th", 4096, 4096}, {"every 2048th", 0, 2048},
      {"negative", -1, -3},        {"huge", INT32_MAX - 5000, 1}, {"every 65536th", 7, 65536},
  };
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.name);
    std::vector<int32_t> ids;
    for (int i = 0; i < 600; ++i) ids.push_back(static_cast<int32_t>(p.first + static_cast<int64_t>(i) * p.stride));
    std::vector<int> values(ids.size());
    // Each entry's record is the step that set it: it must move with the entry.
    vorn::BindingIndex<int, int> index;
    std::unordered_map<int32_t, std::pair<int*, int>> expected;
    std::mt19937 random(42);
    for (int step = 0; step < 20000; ++step) {
      const size_t pick = random() % ids.size();
      const int32_t id = ids[pick];
      if (random() % 3 == 0) {
        index.Erase(id);
        expected.erase(id);
      } else {
        index.Set(id, &values[pick], step);
        expected[id] = {&values[pick], step};
      }
      if (step % 997 == 0) {
        for (int32_t probe : ids) {
          auto it = expected.find(probe);
          ASSERT_EQ(index.Find(probe), it == expected.end() ? nullptr : it->second.first) << probe;
          if (it != expected.end()) {
            ASSERT_EQ(index.FindEntry(probe)->record, it->second.second) << probe;
          }
        }
      }
    }
    EXPECT_EQ(index.size(), expected.size());
    index.Clear();
    EXPECT_EQ(index.Find(ids.front()), nullptr);
    EXPECT_EQ(index.size(), 0u);
  }
}

TEST(BindingIndex, EmptyAndMissingIdsFindNothing) {
  vorn::BindingIndex<int> index;
  EXPECT_EQ(index.Find(1), nullptr);
  index.Erase(1);
  int value = 0;
  index.Set(5, &value);
  index.Set(5, &value);
  EXPECT_EQ(index.size(), 1u);
  EXPECT_EQ(index.Find(5), &value);
  EXPECT_EQ(index.Find(21), nullptr);  // same home slot as 5 in a 16-slot table
  index.Erase(21);
  EXPECT_EQ(index.Find(5), &value);
}

}  // namespace
}  // namespace vorn_test
