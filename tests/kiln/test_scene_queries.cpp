/*
 * Loads, unloads and rearranges scenes, then asks the scene manager what it holds. The fixture
 * registers a builder for each of two scenes, requests both loads and steps one frame to carry
 * them out, so tests start with Town active and Shop beside it. Unloading takes frames too: tests
 * keep the returned operation and step until it is done.
 */
#include "kiln/scene_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/engine.h"

namespace {

// Runs frames until `done` or the frame budget is spent.
template <class Done>
bool StepUntil(kiln::Engine& engine, Done done, int frames = 20) {
  // The condition is tested before each frame and once more after the loop, so success in the last
  // allowed frame still counts.
  for (int i = 0; i < frames && !done(); ++i) engine.step(0.02);
  return done();
}

struct TwoScenes : testing::Test {
  void SetUp() override {
    for (const char* name : {"Town", "Shop"})
      engine.scenes().Register(name, [this, name](kiln::Scene&) {
        engine.CreateGameObject(std::string(name) + "Root");
      });
    engine.scenes().LoadScene("Town");
    // Additive keeps Town loaded; Town came first, so it has index 0 and stays the active scene.
    engine.scenes().LoadScene("Shop", kiln::LoadSceneMode::Additive);
    engine.step(0.02);
  }
  kiln::Engine engine;
};

TEST_F(TwoScenes, ListsLoadedScenesWithTheirRoots) {
  auto& scenes = engine.scenes();
  ASSERT_EQ(scenes.sceneCount(), 2);
  EXPECT_EQ(scenes.GetSceneAt(0)->name(), "Town");
  EXPECT_EQ(scenes.GetSceneAt(1)->name(), "Shop");
  EXPECT_EQ(scenes.GetSceneAt(2), nullptr);
  EXPECT_EQ(scenes.GetActiveScene().name(), "Town");
  kiln::Scene* shop = scenes.GetSceneByName("Shop");
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->rootCount(), 1);
  EXPECT_EQ(shop->GetRootGameObjects()[0]->name(), "ShopRoot");
  EXPECT_TRUE(scenes.SetActiveScene(*shop));
  EXPECT_EQ(&scenes.GetActiveScene(), shop);
  EXPECT_EQ(scenes.GetSceneByName("Nowhere"), nullptr);
}

TEST_F(TwoScenes, UnloadsByNameAndForgetsTheScene) {
  std::vector<std::string> unloaded;
  engine.scenes().sceneUnloaded.Add([&](kiln::Scene& s) { unloaded.push_back(s.name()); });
  // Kept across the unload and used afterwards: the scene object must stay readable, report itself
  // as not loaded and be refused as the active scene.
  kiln::Scene* shop = engine.scenes().GetSceneByName("Shop");
  auto op = engine.scenes().UnloadSceneAsync("Shop");
  // A null operation means there was nothing to unload, so this is checked before the operation is
  // used.
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(StepUntil(engine, [&] { return op->isDone(); }));
  EXPECT_EQ(unloaded, std::vector<std::string>{"Shop"});
  EXPECT_FALSE(shop->isLoaded());
  EXPECT_EQ(engine.scenes().GetSceneByName("Shop"), nullptr);
  EXPECT_FALSE(engine.scenes().SetActiveScene(*shop));
  EXPECT_EQ(engine.Find("ShopRoot"), nullptr);
  EXPECT_EQ(engine.scenes().UnloadSceneAsync("Shop"), nullptr);  // no longer loaded
  EXPECT_EQ(engine.scenes().UnloadSceneAsync("Nowhere"), nullptr);
}

TEST_F(TwoScenes, MovesRootObjectsIntoLoadedScenes) {
  auto& scenes = engine.scenes();
  kiln::Scene& town = *scenes.GetSceneByName("Town");
  kiln::Scene& shop = *scenes.GetSceneByName("Shop");
  kiln::GameObject& coin = engine.CreateGameObject("coin");
  kiln::GameObject& shine = engine.CreateGameObject("shine");
  shine.transform().SetParent(&coin.transform());
  // New objects go to the active scene, which is Town.
  EXPECT_EQ(&coin.scene(), &town);
  scenes.MoveGameObjectToScene(coin, shop);
  EXPECT_EQ(&coin.scene(), &shop);
  // ShopRoot and coin. Town is left with TownRoot alone, since shine is coin's child and not a
  // root.
  EXPECT_EQ(shop.rootCount(), 2);
  EXPECT_EQ(town.rootCount(), 1);
  // Misuse: a child, or a scene that is gone.
  EXPECT_THROW(scenes.MoveGameObjectToScene(shine, town), std::invalid_argument);
  auto op = scenes.UnloadSceneAsync(shop);
  ASSERT_TRUE(StepUntil(engine, [&] { return op->isDone(); }));
  EXPECT_EQ(engine.Find("coin"), nullptr);  // went with the scene it was moved to
  kiln::GameObject& ring = engine.CreateGameObject("ring");
  EXPECT_THROW(scenes.MoveGameObjectToScene(ring, shop), std::invalid_argument);
  // The refused move leaves the object where it was.
  EXPECT_EQ(&ring.scene(), &town);
  // A made scene is loaded and takes objects at once.
  kiln::Scene& made = scenes.CreateScene("Made");
  scenes.MoveGameObjectToScene(ring, made);
  EXPECT_EQ(made.rootCount(), 1);
  EXPECT_EQ(scenes.GetSceneByName("Made"), &made);
}

}  // namespace
