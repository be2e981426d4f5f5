/*
 * Checks two kinds of pool that differ in order and in how they treat an empty pool. ObjectPool
 * returns the item put last and gives null when empty, while CommonPool returns the item put
 * first, makes a new one when empty and calls hooks on its items. CommonPoolMgr finds a CommonPool
 * by class for the current engine, so the fixture makes its engine current before a test body
 * runs.
 */
#include "res/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/engine.h"
#include "kiln/math/color.h"
#include "res/common_pool.h"

namespace vorn_test {
namespace {

using vorn::CommonPool;
using vorn::CommonPoolMgr;
using vorn::ObjectPool;

TEST(ObjectPool, HandsOutTheLastItemPutAndNothingWhenEmpty) {
  kiln::Engine engine;
  kiln::Material& first = engine.CreateObject<kiln::Material>("first");
  kiln::Material& second = engine.CreateObject<kiln::Material>("second");
  ObjectPool<kiln::Ref<kiln::Material>> pool;
  EXPECT_FALSE(pool.GetObject());
  pool.PutObject(&first);
  pool.PutObject(&second);
  // Null is ignored: three puts leave a count of 2.
  pool.PutObject(nullptr);
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(pool.GetObject().get(), &second);
  EXPECT_EQ(pool.GetObject().get(), &first);
  EXPECT_FALSE(pool.GetObject());
}

TEST(ObjectPool, AnItemAlreadyHeldIsNotPushedAgain) {
  kiln::Engine engine;
  kiln::Material& material = engine.CreateObject<kiln::Material>("dynamic");
  ObjectPool<kiln::Material*> pool;
  pool.PutObject(&material);
  pool.PutObject(&material);
  // Held twice, one material would be handed to two draw calls.
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(pool.GetObject(), &material);
  EXPECT_EQ(pool.GetObject(), nullptr);
  // Refills the emptied pool, so that Clear has an item to drop.
  pool.PutObject(&material);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0u);
}

// Writes down the recycling hooks the pools call.
class Trail : public vorn::IRecyleItem {
 public:
  // Holds the hooks in call order, so a test can compare an item's whole history at once.
  std::vector<std::string> calls;
  void OnRecyle() override { calls.emplace_back("recyle"); }
  void OnCreate() override { calls.emplace_back("create"); }
  void OnReuse() override { calls.emplace_back("reuse"); }
  void OnDestroy() override { calls.emplace_back("destroy"); }
};

class CommonPools : public ::testing::Test {
 protected:
  CommonPools() {
    engine.MakeCurrent();
    // Keeps errors only. The message arrives as a view, so its text is copied into `errors`.
    engine.debug().AddHook([this](std::string_view message, std::string_view, kiln::LogType type) {
      if (type == kiln::LogType::Error) errors.emplace_back(message);
    });
  }
  kiln::Engine engine;
  std::vector<std::string> errors;
};

TEST_F(CommonPools, HandOutItemsInTheOrderTheyWerePutWithTheirHooks) {
  CommonPool<Trail> pool;
  auto made = pool.Get();
  auto other = pool.Get();
  EXPECT_EQ(made->calls, std::vector<std::string>{"create"});
  pool.Put(made);
  pool.Put(other);
  EXPECT_EQ(pool.Get(), made);
  EXPECT_EQ(pool.Get(), other);
  // A new item gets only the create hook. Reuse is called when an item comes back out of the pool.
  EXPECT_EQ(made->calls, (std::vector<std::string>{"create", "recyle", "reuse"}));
}

TEST_F(CommonPools, AnItemPutTwiceIsQueuedOnceAndLoggedOnce) {
  CommonPool<Trail> pool;
  auto item = pool.Get();
  pool.Put(item);
  pool.Put(item);
  // The recycle hook runs on the second put as well, even though the item is not queued again.
  EXPECT_EQ(item->calls, (std::vector<std::string>{"create", "recyle", "recyle"}));
  EXPECT_EQ(pool.Count(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "同一个item回收了多次:Trail");
  EXPECT_EQ(pool.Get(), item);
  EXPECT_NE(pool.Get(), item) << "a second Get makes a new item";
}

TEST_F(CommonPools, TheManagerKeepsOnePoolPerClassAndDropsPutsBeforeAnyGet) {
  auto early = std::make_shared<std::vector<kiln::Color>>();
  CommonPoolMgr::Put(early);
  EXPECT_EQ(CommonPoolMgr::Find<std::vector<kiln::Color>>(), nullptr) << "dropped, no pool made";

  auto colours = CommonPoolMgr::Get<std::vector<kiln::Color>>();
  colours->push_back(kiln::Color{1, 0, 0, 1});
  CommonPoolMgr::Put(colours);
  // A null put is ignored, so the count below is 1 and not 2.
  CommonPoolMgr::Put(std::shared_ptr<std::vector<kiln::Color>>());
  auto trail = CommonPoolMgr::Get<Trail>();
  EXPECT_EQ(CommonPoolMgr::Find<std::vector<kiln::Color>>()->Count(), 1u);
  // The vector comes back with the red colour still in it, since the pool does not empty what it
  // stores.
  EXPECT_EQ(CommonPoolMgr::Get<std::vector<kiln::Color>>(), colours) << "the caller clears what it reuses";
  EXPECT_NE(static_cast<void*>(trail.get()), static_cast<void*>(colours.get()));

  kiln::Engine other;
  // Get made a Trail pool under the first engine. Find looks under the current one, so switching
  // engines hides it.
  other.MakeCurrent();
  EXPECT_EQ(CommonPoolMgr::Find<Trail>(), nullptr) << "a new engine starts with no pools";
}

}  // namespace
}  // namespace vorn_test
