#include "kiln/component_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "kiln/engine.h"

namespace {

kiln::ComponentPool& Pool() { return kiln::ComponentPool::Instance(); }

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct Block {
  std::byte* at;
  std::size_t size;
  std::byte mark;
};

// Every block may hold any type of its size: such a type's alignment divides
// the size (up to the 16 of a plain new), and no block overlaps another.
TEST(ComponentPool, BlocksAreAlignedForTheirSizeAndNeverOverlap) {
  const std::size_t sizes[] = {1, 4, 8, 12, 16, 20, 24, 40, 48, 104, 112, 120, 128, 136, 1008, 1016, 1024, 1025, 4096};
  std::vector<Block> blocks;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t size : sizes) {
      auto* at = static_cast<std::byte*>(Pool().Allocate(size));
      const auto mark = static_cast<std::byte>(blocks.size() % 251 + 1);
      std::memset(at, static_cast<int>(mark), size);
      blocks.push_back({at, size, mark});
      EXPECT_EQ(Address(at) % std::gcd(size, std::size_t{16}), 0u) << "size " << size;
    }
  }
  for (const Block& b : blocks)
    for (std::size_t i = 0; i < b.size; ++i)
      ASSERT_EQ(b.at[i], b.mark) << "size " << b.size << ", byte " << i << " overwritten";
  for (const Block& b : blocks) Pool().Free(b.at, b.size);
}

TEST(ComponentPool, BlocksOfASizeSitSideBySide) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not pooled under the address sanitizer";
#else
  // A size no component of these tests has, so its class starts empty.
  constexpr std::size_t kSize = 1000;  // not a multiple of 16: 8 bytes apart is enough
  void* first = Pool().Allocate(kSize);
  void* second = Pool().Allocate(kSize);
  void* third = Pool().Allocate(kSize);
  EXPECT_EQ(Address(second) - Address(first), kSize);
  EXPECT_EQ(Address(third) - Address(second), kSize);
  // A freed block is the next one handed out.
  Pool().Free(second, kSize);
  EXPECT_EQ(Pool().Allocate(kSize), second);
  for (void* p : {first, second, third}) Pool().Free(p, kSize);
#endif
}

struct alignas(16) Wide : kiln::Behaviour {
  long double value = 1.5L;
};
struct Narrow : kiln::Behaviour {
  int32_t value = 7;  // a size that is not a multiple of 16
};

TEST(ComponentPool, ComponentsKeepTheirTypesAlignment) {
  static_assert(sizeof(Wide) % 16 == 0);
  kiln::Engine engine;
  for (int i = 0; i < 50; ++i) {
    kiln::GameObject& go = engine.CreateGameObject("c");
    Wide& wide = go.AddComponent<Wide>();
    Narrow& narrow = go.AddComponent<Narrow>();
    EXPECT_EQ(Address(&wide) % alignof(Wide), 0u);
    EXPECT_EQ(Address(&narrow) % alignof(Narrow), 0u);
    EXPECT_EQ(wide.value, 1.5L);
    EXPECT_EQ(narrow.value, 7);
    if (i % 3 == 0) engine.DestroyImmediate(&go);  // freed blocks come back mixed with new ones
  }
}

TEST(ComponentPool, ThreadsAllocateAndFreeAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      const auto mark = static_cast<std::byte>(t + 1);
      std::vector<Block> held;
      for (int i = 0; i < kRounds; ++i) {
        const std::size_t size = 24 + 8 * static_cast<std::size_t>(i % 5);
        auto* at = static_cast<std::byte*>(Pool().Allocate(size));
        std::memset(at, static_cast<int>(mark), size);
        held.push_back({at, size, mark});
        if (i % 3 == 2) {  // give back the oldest, after checking no one wrote into it
          const Block b = held.front();
          held.erase(held.begin());
          for (std::size_t k = 0; k < b.size; ++k) failures[t] += b.at[k] != b.mark;
          Pool().Free(b.at, b.size);
        }
      }
      for (const Block& b : held) {
        for (std::size_t k = 0; k < b.size; ++k) failures[t] += b.at[k] != b.mark;
        Pool().Free(b.at, b.size);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
