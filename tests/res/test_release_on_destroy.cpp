/*
 * Checks how loader references are tied to the life of the object or widget that uses them. A test
 * first takes references, then registers the loader with its holder, and reads the loader's count
 * after repeats, destruction or a clear. Plain objects keep their loaders in a component, widgets
 * in a table outside it. The last test carries a component across a module restart.
 */
#include "res/release_on_destroy.h"

#include <gtest/gtest.h>

#include <memory>

#include "loader_fixture.h"
#include "quarl/ui_sprite.h"
#include "res/res_module.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::CacheNoClear;
using vorn::ReleaseOnDestroy;

class ReleaseOnDestroyTest : public LoaderFixture {
 protected:
  // A finished loader holding `refs` references.
  std::shared_ptr<TestLoader> Held(const std::string& url, int refs) {
    auto loader = Cached(url);
    // Counting starts at 1 because the cached loader already comes with one reference: for refs =
    // 3 the loop requests twice more.
    for (int i = 1; i < refs; ++i) Request(url);
    EXPECT_EQ(loader->RefCount(), refs);
    return loader;
  }
  // Destroy takes effect when the frame ends, so the tests read the final counts only after this
  // step.
  void EndFrame() { engine.step(1.0 / 30); }
};

TEST_F(ReleaseOnDestroyTest, AnObjectKeepsOneReferencePerLoader) {
  kiln::GameObject& go = engine.CreateGameObject("holder");
  auto loader = Held("ui/a", 3);
  // Each registration hands over one reference. The first is kept and the two repeats are
  // returned, so 3 - 2 leaves 1.
  for (int i = 0; i < 3; ++i) ReleaseOnDestroy::Register<CacheNoClear>(go, loader);
  EXPECT_EQ(loader->RefCount(), 1) << "two repeats given back at once";
  ASSERT_NE(go.GetComponent<CacheNoClear>(), nullptr);
  EXPECT_EQ(go.GetComponents<CacheNoClear>().size(), 1u);
  engine.Destroy(&go);
  EndFrame();
  EXPECT_EQ(loader->RefCount(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ReleaseOnDestroyTest, TwoLoadersOnOneObjectAreBothKeptAndGivenBack) {
  kiln::GameObject& go = engine.CreateGameObject("holder");
  auto a = Held("ui/a", 1);
  auto b = Held("ui/b", 1);
  // Registering through the transform reaches the same component as registering through the
  // object, which is why one component lists both loaders.
  ReleaseOnDestroy::Register<CacheNoClear>(go.transform(), a);
  ReleaseOnDestroy::Register<CacheNoClear>(go, b);
  // A null loader is accepted and adds no entry, so the count below stays at 2.
  ReleaseOnDestroy::Register<CacheNoClear>(go, nullptr);
  EXPECT_EQ(go.GetComponent<CacheNoClear>()->LoaderCount(), 2u);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(b->RefCount(), 1);
  engine.Destroy(&go);
  EndFrame();
  EXPECT_EQ(a->RefCount(), 0);
  EXPECT_EQ(b->RefCount(), 0);
}

TEST_F(ReleaseOnDestroyTest, AWidgetKeepsItsReferencesInItsTableNotInAKeeper) {
  auto& widget = engine.CreateGameObject("icon").AddComponent<quarl::UISprite>();
  auto loader = Held("ui/a", 2);
  // The object form finds the widget on the object and the widget form names it directly. Both
  // lead to one table entry, so the second of the two references is returned.
  ReleaseOnDestroy::Register<CacheNoClear>(widget.gameObject(), loader);
  ReleaseOnDestroy::Register<CacheNoClear>(widget, loader);
  EXPECT_EQ(widget.gameObject().GetComponent<CacheNoClear>(), nullptr);
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);
  EXPECT_EQ(loader->RefCount(), 1);
  ReleaseOnDestroy::OnDestroyUIWidget(widget);
  EXPECT_EQ(loader->RefCount(), 0);
  ReleaseOnDestroy::OnDestroyUIWidget(widget);
  EXPECT_EQ(loader->RefCount(), 0) << "a second destroy gives nothing back";
  EXPECT_TRUE(errors.empty());

  // ClearAll forgets without giving back: the full release follows it.
  auto other = Held("ui/b", 1);
  ReleaseOnDestroy::RegisterUIWidget(&widget, other);
  ReleaseOnDestroy::ClearAll();
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 0u);
  EXPECT_EQ(other->RefCount(), 1);
}

class KeeperRestartTest : public ResCacheFixture {};

TEST_F(KeeperRestartTest, AKeeperThatOutlivesARestartKeepsTheNewLoader) {
  kiln::GameObject& go = engine.CreateGameObject("holder");
  ASSERT_NE(vorn::ResCache::LoadTexture(&go, kPicture), nullptr);
  auto before = Asset(kPicture, typeid(kiln::Texture));
  ASSERT_NE(before, nullptr);

  // The component on the object survives the restart and still lists the old loader. The next load
  // makes a loader with another UID, which has to be added as a second entry rather than dropped
  // as a repeat.
  vorn::ResModule::Reset();
  vorn::ResModule::Run();
  ASSERT_TRUE(vorn::AssetBundleLoader::LoadManifest(false));
  ASSERT_NE(vorn::ResCache::LoadTexture(&go, kPicture), nullptr);
  auto after = Asset(kPicture, typeid(kiln::Texture));
  ASSERT_NE(after, nullptr);
  ASSERT_NE(after, before);
  EXPECT_NE(after->UID(), before->UID());
  EXPECT_EQ(after->RefCount(), 1) << "kept, not mistaken for the old loader";
  EXPECT_EQ(go.GetComponent<vorn::CacheNoClear>()->LoaderCount(), 2u);

  engine.Destroy(&go);
  Steps(1);
  EXPECT_EQ(after->RefCount(), 0) << "given back when the keeper's object goes";
}

}  // namespace
}  // namespace vorn_test
