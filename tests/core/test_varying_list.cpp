#include "core/varying_list.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace vorn_test {
namespace {

using vorn::VaryingIntList;

VaryingIntList Filled(int count) {
  VaryingIntList list;
  for (int i = 1; i <= count; ++i) list.Add(i);
  return list;
}

std::vector<int> Used(const VaryingIntList& list) { return {list.begin(), list.end()}; }

TEST(BufferedList, GrowthDoublesFromThirtyTwo) {
  VaryingIntList list;
  EXPECT_FALSE(list.HasBuffer());
  for (int i = 1; i <= 33; ++i) {
    list.Add(i);
    EXPECT_EQ(list.Length(), i <= 32 ? 32 : 64) << "after " << i << " elements";
  }
  EXPECT_EQ(list.Count(), 33);
  EXPECT_EQ(list[32], 33);
}

TEST(BufferedList, MakeLargerThanGoesToAPowerOfTwo) {
  struct Case {
    int before;
    int n;
    int length;
  };
  const Case cases[] = {{0, 100, 128}, {0, 5, 32}, {0, 128, 128}, {40, 10, 64}, {0, 129, 256}};
  for (const auto& c : cases) {
    VaryingIntList list = Filled(c.before);
    list.MakeLargerThan(c.n);
    EXPECT_EQ(list.Length(), c.length) << c.before << " elements, n " << c.n;
    EXPECT_EQ(list.Count(), c.before);
  }
}

TEST(BufferedList, GrowthPastTwoToTheThirtyFailsCleanly) {
  VaryingIntList list = Filled(3);
  EXPECT_THROW(list.MakeLargerThan((1 << 30) + 1), std::length_error);
  EXPECT_THROW(list.MakeLargerThan(2147483647), std::length_error);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.Length(), 32);
}

TEST(BufferedList, EveryAccessIsBoundsChecked) {
  VaryingIntList list;
  EXPECT_THROW(list[0], std::out_of_range);  // no buffer
  list.Add(7);
  EXPECT_EQ(list[0], 7);
  EXPECT_EQ(list[31], 0);  // a slot of the buffer beyond Count() holds the default
  EXPECT_THROW(list[32], std::out_of_range);
  EXPECT_THROW(list[-1], std::out_of_range);
  list.AsArrayOfLength(1u);  // now presents one element
  EXPECT_THROW(list[1], std::out_of_range);
}

TEST(BufferedList, ShiftOpensAGapOnlyWithRoom) {
  VaryingIntList list = Filled(5);
  list.Shift(1, 2);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 2, 3, 4, 5}));  // the gap keeps old values
  list.Shift(1, -2);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(list[5], 0);
  EXPECT_EQ(list[6], 0);  // vacated slots reset
  EXPECT_THROW(list.Shift(0, 28), std::out_of_range);  // 5 + 28 > 32
  EXPECT_THROW(list.Shift(6, 1), std::out_of_range);   // start past the used part
  EXPECT_THROW(list.Shift(3, -3), std::out_of_range);  // removes past the end
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 4, 5}));
  list.MakeLargerThan(40);
  list.Shift(0, 28);
  EXPECT_EQ(list.Count(), 33);
}

TEST(BufferedList, Mutations) {
  VaryingIntList list = Filled(5);
  EXPECT_EQ(list.RemoveAll([](int v) { return v % 2 == 0; }), 2);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(list[3], 0);
  EXPECT_EQ(list[4], 0);

  EXPECT_TRUE(list.Insert(1, 9));
  EXPECT_EQ(Used(list), (std::vector<int>{1, 9, 3, 5}));
  EXPECT_FALSE(list.Insert(4, 8));  // outside the used part
  EXPECT_FALSE(list.Insert(-1, 8));
  EXPECT_FALSE(list.RemoveAt(4));
  EXPECT_TRUE(list.RemoveAt(0));
  EXPECT_EQ(Used(list), (std::vector<int>{9, 3, 5}));
  EXPECT_EQ(list.IndexOf(5), 2);
  EXPECT_FALSE(list.Contains(1));
  EXPECT_TRUE(list.Remove(3));
  EXPECT_FALSE(list.Remove(3));
  list.Sort();
  EXPECT_EQ(Used(list), (std::vector<int>{5, 9}));
  EXPECT_EQ(list.Pop(), 9);
  EXPECT_EQ(list[1], 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Length(), 32);  // the buffer stays
  EXPECT_EQ(list.Pop(), 0);       // empty: the default, nothing changes
  EXPECT_EQ(list.Count(), 0);
}

TEST(BufferedList, TrimAndRelease) {
  VaryingIntList list = Filled(5);
  list.Trim();
  EXPECT_EQ(list.Length(), 5);
  list.Add(6);  // full: doubles, at least 32
  EXPECT_EQ(list.Length(), 32);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  list.Clear();
  list.Trim();
  EXPECT_FALSE(list.HasBuffer());
  list = Filled(2);
  list.Release();
  EXPECT_FALSE(list.HasBuffer());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Pop(), 0);
}

TEST(BufferedList, ApproximateArraysPerPowerOfTwo) {
  VaryingIntList empty;
  EXPECT_TRUE(empty.ToApproximateArray().empty());
  VaryingIntList one = Filled(1);
  EXPECT_EQ(one.ToApproximateArray().size(), 2u);

  VaryingIntList list = Filled(5);
  auto first = list.ToApproximateArray();
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
  list.Pop();
  list.Pop();
  list.Add(42);
  auto again = list.ToApproximateArray();  // level 2 (4 elements) is another array
  EXPECT_EQ(again.size(), 4u);
  list.Add(43);
  auto reused = list.ToApproximateArray();  // back to level 3: the same array, new contents
  EXPECT_EQ(reused.data(), first.data());
  EXPECT_EQ(std::vector<int>(reused.begin(), reused.end()), (std::vector<int>{1, 2, 3, 42, 43, 0, 0, 0}));
}

TEST(BufferedList, LargeListsGiveTheBufferAsTheirApproximateArray) {
  VaryingIntList list;
  list.MakeLargerThan(65537);
  for (int i = 0; i < 65537; ++i) list.Add(i);
  auto view = list.ToApproximateArray();
  EXPECT_EQ(view.data(), list.GetBufferPointer());
  EXPECT_EQ(static_cast<int>(view.size()), list.Length());
}

TEST(VaryingList, PresentsTheUsedPrefixForTheAction) {
  struct Case {
    int length;
    size_t seen;
  };
  const Case cases[] = {{10, 5}, {5, 5}, {3, 3}, {1, 1}};
  for (const auto& c : cases) {
    VaryingIntList list = Filled(5);
    const int* buffer = list.GetBufferPointer();
    std::vector<int> seen;
    list.AsArrayOfLength(c.length, [&](std::span<int> view) {
      EXPECT_EQ(view.data(), buffer);  // no copy
      seen.assign(view.begin(), view.end());
    });
    EXPECT_EQ(seen.size(), c.seen) << c.length;
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(list.Length(), 32);  // afterwards the full length again
  }
}

TEST(VaryingList, NothingForNoLengthOrNoAction) {
  VaryingIntList list = Filled(5);
  bool called = false;
  list.AsArrayOfLength(0, [&](std::span<int>) { called = true; });
  list.AsArrayOfLength(-3, [&](std::span<int>) { called = true; });
  list.AsArrayOfLength(4, VaryingIntList::ArrayAction{});
  EXPECT_FALSE(called);
  EXPECT_EQ(list.Length(), 32);
}

TEST(VaryingList, TheLengthComesBackEvenWhenTheActionThrows) {
  VaryingIntList list = Filled(5);
  EXPECT_THROW(list.AsArrayOfLength(3, [](std::span<int>) { throw std::runtime_error("consumer failed"); }),
               std::runtime_error);
  EXPECT_EQ(list.Length(), 32);
}

TEST(VaryingList, UnsignedFormStaysAndRestoringClampsToTheCount) {
  VaryingIntList list = Filled(5);
  const uint32_t original = list.OriginalLength();
  EXPECT_EQ(original, 32u);
  list.AsArrayOfLength(static_cast<uint32_t>(list.Count()));
  EXPECT_EQ(list.OriginalLength(), 5u);
  EXPECT_EQ(list.ToArray().size(), 5u);
  list.AsArrayOfLength(original);  // clamps to Count()
  EXPECT_EQ(list.OriginalLength(), 5u);
  list.AsArrayOfLength(0u);  // changes nothing
  EXPECT_EQ(list.OriginalLength(), 5u);
  // The next add finds the presented buffer full and grows it.
  list.Add(6);
  EXPECT_EQ(list.Length(), 32);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(VaryingList, AListPresentedShorterThanItsCountLosesNothingOnGrowth) {
  VaryingIntList list = Filled(5);
  list.AsArrayOfLength(2u);
  EXPECT_EQ(list.Length(), 2);
  list.Add(6);
  EXPECT_EQ(Used(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_GE(list.Length(), 6);
}

TEST(VaryingList, TrimBufferAndThePointer) {
  VaryingIntList empty;
  EXPECT_EQ(empty.GetBufferPointer(), nullptr);
  VaryingIntList list = Filled(3);
  size_t seen = 0;
  list.TrimBuffer([&](std::span<int> view) { seen = view.size(); });
  EXPECT_EQ(seen, 3u);
  EXPECT_EQ(list.GetBufferPointer(), &list[0]);
  vorn::VaryingColor32List colors;
  colors.Add(kiln::Color32{1, 2, 3, 4});
  EXPECT_EQ(colors.GetBufferPointer()->r, 1);
}

}  // namespace
}  // namespace vorn_test
