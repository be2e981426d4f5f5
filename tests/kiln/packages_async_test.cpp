/*
 * Opens packages and loads their assets asynchronously, stepping the engine by hand to see on
 * which frame each operation completes. An operation finishes after the set number of steps, or at
 * once when its result is read early, and its failure is kept in failed() and error(). Requests
 * started from a bundle depend on it staying open until they finish. The last test drives the same
 * calls from a coroutine in a behaviour.
 */
#include "kiln/packages/asset_bundle.h"

#include <gtest/gtest.h>

#include "kiln/assets/asset_types.h"
#include "packages_fixture.h"

namespace {
using namespace kiln;
using packages_fixture::Fixture;

class PackagesAsync : public ::testing::Test {
 protected:
  Engine engine;
  // Built from engine, so it has to stay declared after it.
  Fixture fx{engine};
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(0.02);
  }
};

TEST_F(PackagesAsync, LoadsCompleteOnTheSetFrame) {
  for (int frames : {1, 3}) {
    SCOPED_TRACE(frames);
    // Set before the load starts, as the operation takes its frame count from this default.
    engine.async().set_default_frames(frames);
    auto open = AssetBundle::LoadFromFileAsync(engine, fx.Package("common.bytes"));
    // Stays at -1 if the callback does not run, which cannot be mistaken for a frame number.
    int completed_at = -1;
    open->AddCompleted([&](AsyncOperation&) { completed_at = engine.time().frameCount(); });
    const int start = engine.time().frameCount();
    // With 3 frames this covers steps 1 and 2, and the step after the loop completes the load;
    // with 1 frame the loop is skipped.
    for (int i = 1; i < frames; ++i) {
      Step();
      EXPECT_FALSE(open->isDone());
      EXPECT_LT(open->progress(), 1.0f);
    }
    Step();
    ASSERT_TRUE(open->isDone());
    EXPECT_EQ(completed_at, start + frames);
    AssetBundle* bundle = open->assetBundle();
    ASSERT_NE(bundle, nullptr);

    auto load = bundle->LoadAssetAsync("base", typeid(Texture2D));
    // With 1 frame this takes no step at all and checks that the request is not done straight
    // after it was made.
    Step(frames - 1);
    EXPECT_FALSE(load->isDone());
    Step();
    EXPECT_TRUE(load->isDone());
    // Waiting or not, both kinds of load give the same object.
    EXPECT_EQ(load->asset(), bundle->LoadAsset("base"));
    // The next round opens the same package, which is refused while it is still open.
    bundle->Unload(true);
  }
}

TEST_F(PackagesAsync, ReadingAPendingResultCompletesItAtOnce) {
  engine.async().set_default_frames(5);
  auto open = AssetBundle::LoadFromFileAsync(engine, fx.Package("ui/icons.bytes"));
  // The load is set to take five frames and none has passed; asking for the bundle finishes it on
  // the spot.
  AssetBundle* bundle = open->assetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(open->isDone());
  auto subs = bundle->LoadAssetWithSubAssetsAsync("sheet", typeid(Sprite));
  EXPECT_EQ(subs->allAssets().size(), 2u);
  Step(6);  // the runner skips what already completed
  EXPECT_EQ(subs->allAssets().size(), 2u);
}

TEST_F(PackagesAsync, InjectedFailureAndUnloadBeforeTheEndAreFailures) {
  // Only the next operation gets this failure. The missing file after it fails for a reason of its
  // own, and the later open of the same package succeeds.
  engine.async().FailNext(1, "disk on fire");
  auto open = AssetBundle::LoadFromFileAsync(engine, fx.Package("common.bytes"));
  Step();
  EXPECT_TRUE(open->failed());
  EXPECT_EQ(open->error(), "disk on fire");
  EXPECT_EQ(open->assetBundle(), nullptr);

  auto missing = AssetBundle::LoadFromFileAsync(engine, (fx.dir / "nope.bytes").string());
  Step();
  EXPECT_TRUE(missing->failed());
  EXPECT_EQ(missing->assetBundle(), nullptr);

  AssetBundle* bundle = AssetBundle::LoadFromFile(engine, fx.Package("common.bytes"));
  auto all = bundle->LoadAllAssetsAsync();
  // The request is still pending when its bundle goes, so it has to end as a failure with an empty
  // list when its frame comes.
  bundle->Unload(false);
  Step();
  EXPECT_TRUE(all->failed());
  EXPECT_TRUE(all->allAssets().empty());
}

TEST_F(PackagesAsync, PendingOpenOfAnOpenPackageFailsWhenItFinishes) {
  auto open = AssetBundle::LoadFromFileAsync(engine, fx.Package("common.bytes"));
  // The direct open overtakes the pending one. The clash is found only when the pending open
  // finishes, and the earlier starter is the one that fails.
  ASSERT_NE(AssetBundle::LoadFromFile(engine, fx.Package("common.bytes")), nullptr);
  Step();
  EXPECT_TRUE(open->failed());
  EXPECT_NE(open->error().find("already loaded"), std::string::npos);
}

class Loader : public Behaviour {
 public:
  std::string path;
  std::vector<std::string> log;
  // The operations are locals of the coroutine, so they live on across the waits. Each log entry
  // notes the frame on which its line ran.
  Routine Load() {
    auto open = AssetBundle::LoadFromFileAsync(engine(), path);
    log.push_back("open@" + std::to_string(engine().time().frameCount()));
    co_await WaitFor(open);
    AssetBundle* bundle = open->assetBundle();
    log.push_back("opened@" + std::to_string(engine().time().frameCount()));
    auto request = bundle->LoadAssetAsync("notes", typeid(TextAsset));
    co_await WaitFor(request);
    log.push_back(static_cast<TextAsset*>(request->asset())->text() + "@" +
                  std::to_string(engine().time().frameCount()));
  }

 protected:
  void Update() override {
    // Load writes its first log entry before its first wait, so this condition stops later frames
    // from starting a second routine.
    if (log.empty()) StartRoutine(Load());
  }
};

TEST_F(PackagesAsync, RoutinesAwaitLoadsStartedMidFrame) {
  engine.async().set_default_frames(2);
  GameObject& go = engine.CreateGameObject("loader");
  auto& loader = go.AddComponent<Loader>();
  loader.path = fx.Package("ui/icons.bytes");
  Step(8);
  // Started in Update of frame 1: two frames later, never the same frame.
  EXPECT_EQ(loader.log, (std::vector<std::string>{"open@1", "opened@3", "hello@5"}));
}

}  // namespace
