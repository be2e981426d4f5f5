/*
 * Stores strings in a table keyed by the runtime type of a class and looks them up again. One test
 * fills a table, swaps it with a second, then clears and refills the second. Lookups after each
 * change show which table answers for which class.
 */
#include "res/record_class_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct A {};
struct B {};
struct C {};

TEST(RecordClassTable, FindsWhatWasStoredThroughSwapsAndClears) {
  vorn::RecordClassTable<std::string> table;
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(typeid(A)), nullptr);
  table[typeid(A)] = "a";
  table[typeid(B)] = "b";
  EXPECT_EQ(&table[typeid(A)], table.find(typeid(A))) << "one entry per class";
  ASSERT_NE(table.find(typeid(B)), nullptr);
  EXPECT_EQ(*table.find(typeid(B)), "b");
  EXPECT_EQ(table.find(typeid(C)), nullptr);

  // A swap takes the entries, and what finds them, along.
  vorn::RecordClassTable<std::string> other;
  other[typeid(C)] = "c";
  table.swap(other);
  EXPECT_EQ(table.find(typeid(A)), nullptr);
  ASSERT_NE(table.find(typeid(C)), nullptr);
  EXPECT_EQ(*table.find(typeid(C)), "c");
  ASSERT_NE(other.find(typeid(A)), nullptr);
  EXPECT_EQ(*other.find(typeid(A)), "a");

  other.clear();
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(other.find(typeid(A)), nullptr) << "nothing found after a clear";
  // Class A was stored before the clear, so storing it again shows that no stale position is left
  // behind for it.
  other[typeid(A)] = "again";
  EXPECT_EQ(*other.find(typeid(A)), "again");
  int count = 0;
  for (auto& entry : table) count += entry.second == "c";
  EXPECT_EQ(count, 1);
}

}  // namespace
