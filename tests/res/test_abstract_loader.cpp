#include "res/abstract_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vorn_conf.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/resources.h"
#include "loader_fixture.h"
#include "res/abstract_loaded.h"
#include "support/alloc_meter.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::AbstractLoader;
using vorn::LoaderMode;
using Pool = AbstractLoader::Pool;

const std::type_index kTexture = typeid(kiln::Texture2D);

// What one record was handed.
struct Answer {
  bool success;
  kiln::Object* obj;
  std::shared_ptr<AbstractLoader> loader;
};

class LoaderPools : public LoaderFixture {
 protected:
  // A plain record whose answers go to `answers`; it gives the loader's
  // reference back itself.
  void Enlist(AbstractLoader& loader, const std::string& path) {
    auto& record = AbstractLoaded::AutoNew<AbstractLoaded>(
        path, true, [this](bool success, kiln::Object* obj, const std::shared_ptr<AbstractLoader>& loader,
                           const std::string&) { answers.push_back({success, obj, loader}); });
    loader.AddLoaded(&record);
  }
  std::vector<Answer> answers;
};

TEST_F(LoaderPools, TwoAsyncRequestsShareOneLoad) {
  auto first = Request("ui/icons", LoaderMode::Async);
  auto second = Request("ui/icons", LoaderMode::Async);
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->RefCount(), 2);
  EXPECT_EQ(first->pool(), Pool::Async);
  Enlist(*first, "ui/icons");
  first->Start();
  Enlist(*second, "ui/icons");
  second->Start();
  EXPECT_EQ(first->async_loads, 1);
  EXPECT_EQ(first->loads, 0);

  kiln::Texture2D& icons = Asset("icons");
  first->Finish(&icons);

  ASSERT_EQ(answers.size(), 2u);
  for (const Answer& answer : answers) {
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.obj, &icons);
    EXPECT_EQ(answer.loader, first);
  }
  EXPECT_EQ(first->pool(), Pool::Cache);
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("ui/icons", kTexture), first);
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("ui/icons", Pool::Async, kTexture), nullptr);
  EXPECT_EQ(first->RefCount(), 0) << "each record gave its reference back";
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
}

TEST_F(LoaderPools, ASyncRequestDuringAnAsyncLoadLoadsAgainAndTheLaterOneGivesWay) {
  auto slow = Request("map/city", LoaderMode::Async);
  slow->Start();
  Enlist(*slow, "map/city");
  auto quick = Request("map/city", LoaderMode::Sync);
  ASSERT_NE(quick, slow);
  quick->Start();
  EXPECT_EQ(quick->loads, 1);
  kiln::Texture2D& first_result = Asset("city");
  quick->Finish(&first_result);
  ASSERT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("map/city", kTexture), quick);

  kiln::Texture2D& second_result = Asset("city again");
  slow->Finish(&second_result);

  EXPECT_TRUE(slow->IsAbandon());
  EXPECT_TRUE(slow->IsDisposed());
  EXPECT_TRUE(slow->IsSuccess());
  EXPECT_FALSE(slow->IsTrulySuccess());
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("map/city", Pool::Async, kTexture), nullptr);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].loader, quick) << "the record holds a reference of the loader that won";
  EXPECT_EQ(answers[0].obj, &second_result) << "the abandoned load still reports its own result";
  // quick: its own request, plus the slow request's moved over and given back by the record.
  EXPECT_EQ(quick->RefCount(), 1);
}

TEST_F(LoaderPools, AFailedLoadStandsInWithTheResultOfTheOneThatFinishedFirst) {
  auto slow = Request("map/city", LoaderMode::Async);
  slow->Start();
  auto quick = Cached("map/city");
  slow->Fail();

  EXPECT_TRUE(slow->IsAbandon());
  EXPECT_FALSE(slow->IsError());
  EXPECT_EQ(slow->ResultObject().object(), quick->ResultObject().object());
  EXPECT_EQ(quick->RefCount(), 2);
}

TEST_F(LoaderPools, AWinnerTakingOverNoReferencesStaysUnused) {
  auto slow = Request("map/city", LoaderMode::Async);
  slow->Start();
  slow->Release();  // its requester gave up while it loaded
  auto quick = Cached("map/city");
  quick->Release();
  slow->Finish(&Asset("late"));
  EXPECT_TRUE(slow->IsAbandon());
  // Taken off its list at a count of 0, it would never be trimmed.
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);
}

TEST_F(LoaderPools, AFailedLoadLeavesItsPoolAndTheNextRequestLoadsAgain) {
  auto failed = Request("ui/missing", LoaderMode::Async);
  failed->Start();
  Enlist(*failed, "ui/missing");
  failed->Fail();

  EXPECT_TRUE(failed->IsError());
  EXPECT_TRUE(failed->IsDisposed());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].success);
  EXPECT_EQ(answers[0].obj, nullptr);
  EXPECT_EQ(answers[0].loader, nullptr) << "nothing to give back after a failure";
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("ui/missing", Pool::Async, kTexture), nullptr);

  auto retry = Request("ui/missing", LoaderMode::Async);
  EXPECT_NE(retry, failed);
  EXPECT_FALSE(retry->IsCompleted());
  EXPECT_EQ(retry->UID(), failed->UID() + 1);
}

TEST_F(LoaderPools, LoadersAreKeptApartByClassAndAssetType) {
  auto texture = Request("shared/name");
  auto mesh = Request("shared/name", LoaderMode::Sync, typeid(kiln::Mesh));
  auto package = Request<TestPackageLoader>("shared/name");
  EXPECT_NE(texture, mesh);
  EXPECT_NE(static_cast<AbstractLoader*>(texture.get()), static_cast<AbstractLoader*>(package.get()));
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("shared/name", Pool::Sync, kTexture), texture);
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestPackageLoader>("shared/name", Pool::Sync, kTexture), package);
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("", kTexture), nullptr);
}

TEST_F(LoaderPools, UrlsFromScriptsAndManifestsAreKeysWhateverTheyHold) {
  using namespace std::string_literals;
  const std::string long_url(1 << 20, 'x');
  struct Row {
    const char* name;
    std::string url;
    std::string near;  // a different url that must get its own loader
  };
  const Row rows[] = {
      {"a NUL inside", "ui/a\0b"s, "ui/a"},
      {"climbing out", "../../etc/passwd", "etc/passwd"},
      {"a trailing space", "ui/a ", "ui/a"},
      {"not UTF-8", "ui/\xff\xfe", "ui/"},
      {"one mebibyte", long_url, long_url.substr(1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AllocMeter meter;
    auto loader = Request(row.url);
    auto near = Request(row.near);
    EXPECT_NE(loader, near);
    EXPECT_EQ(loader->Url(), row.url);
    EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>(row.url, Pool::Sync, kTexture), loader);
    // The loader's copy and the pool's: a small multiple of the urls.
    EXPECT_LT(meter.peak_above_start(), 4 * (row.url.size() + row.near.size()) + 4096);
  }
}

TEST_F(LoaderPools, AnEmptyUrlGivesNoLoader) {
  auto made = AbstractLoader::AutoNew<TestLoader>("", kTexture, LoaderMode::Async);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), "url is null.");
  EXPECT_TRUE(Logged("AutoNew", "url is null."));
}

TEST_F(LoaderPools, ResultListsAreCastPerElement) {
  auto loader = Request("meshes/all");
  loader->Start();
  kiln::Mesh& mesh = engine.CreateObject<kiln::Mesh>("wheel");
  loader->Finish(vorn::LoaderResult(std::vector<kiln::Object*>{&mesh, &Asset("not a mesh")}));
  auto meshes = loader->GetResultObjects<kiln::Mesh>();
  ASSERT_TRUE(meshes);
  EXPECT_EQ(*meshes, (std::vector<kiln::Mesh*>{&mesh, nullptr}));
  EXPECT_EQ(loader->GetResultObject<kiln::Mesh>(), nullptr) << "a list is not one object";

  auto single = Cached("ui/one");
  EXPECT_FALSE(single->GetResultObjects<kiln::Texture2D>());
  EXPECT_NE(single->GetResultObject<kiln::Texture2D>(), nullptr);
}

TEST_F(LoaderPools, TimingsFollowTheVirtualClock) {
  engine.step(2);
  auto loader = Request("ui/slow", LoaderMode::Async);
  EXPECT_EQ(loader->FinishTiming(), -1);
  EXPECT_EQ(loader->FinishUsedTime(), -1);
  loader->Start();
  for (int frame = 0; frame < 6; ++frame) engine.step(0.25);
  loader->Finish(&Asset("slow"));
  EXPECT_FLOAT_EQ(loader->FinishUsedTime(), 1.5f);
  EXPECT_FLOAT_EQ(loader->Progress(), 1);
}

TEST_F(LoaderPools, ADependencyOfAnUnfinishedLoaderIsMadeButLogged) {
  auto loader = Request("pkg/early");
  vorn::Dependency dependency = loader->ToDependency();
  EXPECT_FALSE(dependency.IsSuccess);
  EXPECT_EQ(dependency.Url, "pkg/early");
  EXPECT_EQ(dependency.Type, std::type_index(typeid(TestLoader)));
  EXPECT_EQ(dependency.Type2, kTexture);
  EXPECT_TRUE(Logged("TestLoader", "you can use it when complete."));
}

// --- giving references back ---------------------------------------------------------

class LoaderRelease : public LoaderFixture {};

TEST_F(LoaderRelease, EachCaseOfTheReleaseOrder) {
  struct Row {
    const char* name;
    // Makes the situation; returns the loader released and the loader whose
    // count and list place are checked.
    std::function<std::pair<std::shared_ptr<TestLoader>, std::shared_ptr<TestLoader>>(LoaderRelease&)> setup;
    int32_t count_after;
    size_t unused_after;
    bool logged;
  };
  const Row rows[] = {
      {"a count already at 0 stays and is logged",
       [](LoaderRelease& t) {
         auto loader = t.Cached("a");
         loader->Release();
         return std::pair{loader, loader};
       },
       0, 1, true},
      {"a loader still loading counts down only",
       [](LoaderRelease& t) {
         auto loader = t.Request("a", LoaderMode::Async);
         loader->Start();
         return std::pair{loader, loader};
       },
       0, 0, false},
      {"a disposed loader counts down only",
       [](LoaderRelease& t) {
         auto loader = t.Cached("a");
         loader->ForceDispose();
         return std::pair{loader, loader};
       },
       0, 0, false},
      // The fault this pins: a reference given back through the abandoned
      // object must reach the winner, or the winner is never trimmed.
      {"an abandoned loader passes the reference to the loader that won",
       [](LoaderRelease& t) {
         auto slow = t.Request("a", LoaderMode::Async);
         slow->Start();
         auto quick = t.Cached("a");
         quick->Release();
         slow->Finish(&t.Asset("late"));
         EXPECT_EQ(quick->RefCount(), 1);
         return std::pair{slow, quick};
       },
       0, 1, false},
      {"a finished loader at 0 becomes unused",
       [](LoaderRelease& t) {
         auto loader = t.Cached("a");
         return std::pair{loader, loader};
       },
       0, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AbstractLoader::ReleaseAll();
    errors.clear();
    auto [released, checked] = row.setup(*this);
    released->Release();
    EXPECT_EQ(checked->RefCount(), row.count_after);
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), row.unused_after);
    EXPECT_EQ(Logged("TestLoader", "RefCount is Less Than 0"), row.logged);
  }
}

TEST_F(LoaderRelease, TheNextRequestRevivesAnUnusedLoaderAndIsAnsweredAtOnce) {
  auto loader = Cached("ui/bag");
  loader->Release();
  ASSERT_EQ(AbstractLoader::UnusedLoaderCount(), 1u);

  auto again = Request("ui/bag", LoaderMode::Async);
  EXPECT_EQ(again, loader);
  EXPECT_EQ(again->RefCount(), 1);
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
  bool answered = false;
  auto& record = AbstractLoaded::AutoNew<AbstractLoaded>(
      "ui/bag", true, [&](bool success, kiln::Object*, const std::shared_ptr<AbstractLoader>&, const std::string&) {
        answered = success;
      });
  again->AddLoaded(&record);
  again->Start();
  EXPECT_TRUE(answered) << "answered before Start returned";
  EXPECT_EQ(again->loads + again->async_loads, 1) << "loaded once";
}

TEST_F(LoaderRelease, ReleasingNowDisposesAtOnceEvenAPackageKeptByCacheAbs) {
  vorn::VornConf::Instance().CacheABs.insert("pkg/common");
  auto package = Cached<TestPackageLoader>("pkg/common");
  package->Release(true);
  EXPECT_TRUE(package->IsDisposed());
  EXPECT_EQ(package->disposes, 1);
  EXPECT_EQ(package->ready_disposed, 1);
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestPackageLoader>("pkg/common", kTexture), nullptr);
}

TEST(LoaderOutlivingItsEngine, IsInert) {
  std::shared_ptr<TestLoader> loader;
  {
    kiln::Engine engine;
    engine.MakeCurrent();
    auto made = AbstractLoader::AutoNew<TestLoader>("ui/late", kTexture, LoaderMode::Sync);
    ASSERT_TRUE(made);
    loader = *made;
    loader->Start();
    loader->Finish(&engine.CreateObject<kiln::Texture2D>("late", 1, 1));
    loader->Retain();
  }
  // A holder (a Lua value, a keeper) letting go after the engine is gone.
  loader->Release();
  loader->Release();
  EXPECT_EQ(loader->RefCount(), 0);
  EXPECT_EQ(loader->ResultObject().object(), nullptr) << "the engine's assets went with it";
}

TEST(LoaderMadeByHand, IsMisuse) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto loader = std::make_shared<TestLoader>();
  EXPECT_THROW(loader->Fail(), std::logic_error);
}

// --- trimming ------------------------------------------------------------------------

class LoaderTrimming : public LoaderFixture {
 protected:
  // `count` cached loaders "{prefix}{i}", released in order of i.
  template <class T = TestLoader>
  std::vector<std::shared_ptr<T>> Unused(const std::string& prefix, int count) {
    std::vector<std::shared_ptr<T>> loaders;
    for (int i = 0; i < count; ++i) loaders.push_back(Cached<T>(prefix + std::to_string(i)));
    for (auto& loader : loaders) loader->Release();
    return loaders;
  }
  template <class T>
  static int Disposed(const std::vector<std::shared_ptr<T>>& loaders) {
    int disposed = 0;
    for (const auto& loader : loaders) disposed += loader->IsDisposed() ? 1 : 0;
    return disposed;
  }
};

TEST_F(LoaderTrimming, DisposesOnlyTheLoaderReleasedLongestAgo) {
  ASSERT_EQ(AbstractLoader::LoaderDisposeThreshold(), 100);
  auto loaders = Unused("ui/", 101);
  AbstractLoader::ForceGCCollect();
  EXPECT_TRUE(loaders[0]->IsDisposed());
  EXPECT_EQ(Disposed(loaders), 1);
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 100u);
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("ui/0", kTexture), nullptr);
  EXPECT_NE(AbstractLoader::GetCacheLoader<TestLoader>("ui/1", kTexture), nullptr);
}

TEST_F(LoaderTrimming, ARevivedLoaderIsTheNewestWhenReleasedAgain) {
  auto loaders = Unused("ui/", 101);
  auto revived = Request("ui/0");
  revived->Release();
  AbstractLoader::ForceGCCollect();
  EXPECT_FALSE(loaders[0]->IsDisposed());
  EXPECT_TRUE(loaders[1]->IsDisposed());
}

TEST_F(LoaderTrimming, RunsAtOnceThenOnlyAfterTheIntervalOfGameTime) {
  engine.time().set_maximumDeltaTime(1000);
  auto loaders = Unused("ui/", 101);
  AbstractLoader::CheckGCCollect();
  EXPECT_EQ(Disposed(loaders), 1) << "the first check runs a pass at once";

  auto more = Unused("more/", 1);
  engine.step(599);
  AbstractLoader::CheckGCCollect();
  EXPECT_EQ(Disposed(loaders), 1);
  engine.step(1);
  AbstractLoader::CheckGCCollect();
  EXPECT_EQ(Disposed(loaders), 2);

  auto last = Unused("last/", 1);
  AbstractLoader::DisposeUnusedLoaders();
  EXPECT_EQ(Disposed(loaders), 3) << "a forced pass does not wait";
}

TEST_F(LoaderTrimming, APackageReleasedByATrimmedLoaderIsTrimmedInTheSamePass) {
  ASSERT_EQ(AbstractLoader::ABLoaderDisposeThreshold(), 15);
  auto packages = Unused<TestPackageLoader>("pkg/", 15);
  auto own_package = Cached<TestPackageLoader>("pkg/own");
  auto oldest = Cached("asset/oldest");
  oldest->DependOn(own_package);  // the package's only reference from now on
  oldest->Release();
  auto newer = Unused("asset/", 100);
  ASSERT_EQ(AbstractLoader::UnusedABLoaderCount(), 15u);

  AbstractLoader::ForceGCCollect();

  EXPECT_TRUE(oldest->IsDisposed());
  EXPECT_EQ(own_package->RefCount(), 0);
  EXPECT_EQ(Disposed(packages), 1) << "the package list reached 16 within the pass";
  EXPECT_TRUE(packages[0]->IsDisposed());
  EXPECT_FALSE(own_package->IsDisposed());
  EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 15u);
}

TEST_F(LoaderTrimming, PackagesInCacheAbsStayLoaded) {
  vorn::VornConf::Instance().CacheABs.insert("pkg/common");
  auto kept = Cached<TestPackageLoader>("pkg/common");
  kept->Release();
  EXPECT_EQ(AbstractLoader::UnusedABLoaderCount(), 0u) << "in no list";
  auto others = Unused<TestPackageLoader>("pkg/", 16);
  AbstractLoader::ForceGCCollect();
  AbstractLoader::SetIsLowMemory(true);
  AbstractLoader::ForceGCCollect();
  EXPECT_FALSE(kept->IsDisposed());
  EXPECT_EQ(Disposed(others), 1);
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestPackageLoader>("pkg/common", kTexture), kept);
}

TEST(LoaderThresholds, FollowTheDeviceMemory) {
  struct Row {
    int memory_mb;
    int32_t loaders;
    int32_t packages;
  };
  const Row rows[] = {
      {6144, 300, 50}, {4000, 300, 50}, {3999, 250, 40}, {3000, 250, 40}, {2999, 200, 30},
      {1500, 200, 30}, {1499, 100, 10}, {1050, 100, 10}, {1049, 50, 3},   {512, 50, 3},
      {511, 60, 3},    {1, 60, 3},      {0, 100, 10},    {-1, 100, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.memory_mb);
    kiln::Engine engine;
    engine.MakeCurrent();
    engine.systemInfo().systemMemorySize = row.memory_mb;
    AbstractLoader::InitDisposeThreshold();
    EXPECT_EQ(AbstractLoader::LoaderDisposeThreshold(), row.loaders);
    EXPECT_EQ(AbstractLoader::ABLoaderDisposeThreshold(), row.packages);
  }
}

// --- disposal and the full release ---------------------------------------------------------

class LoaderDisposal : public LoaderFixture {};

TEST_F(LoaderDisposal, ForceDisposeGivesBackDependenciesAndALaterRequestLoadsAfresh) {
  auto package = Cached<TestPackageLoader>("pkg/ui");
  auto asset = Request("pkg/ui/icon");
  asset->DependOn(Request<TestPackageLoader>("pkg/ui"));
  asset->Start();
  asset->Finish(&Asset("icon"));
  ASSERT_EQ(package->RefCount(), 2);
  int dispose_events = 0;
  asset->DisposeEvent.Add([&] { ++dispose_events; });

  AbstractLoader::ForceDisposeByDependency(asset->ToDependency());

  EXPECT_TRUE(asset->IsDisposed());
  EXPECT_EQ(asset->disposes, 1);
  EXPECT_EQ(dispose_events, 1);
  EXPECT_EQ(package->RefCount(), 1) << "the dependency's reference came back";
  EXPECT_FALSE(asset->dependency());
  EXPECT_EQ(AbstractLoader::GetCacheLoader<TestLoader>("pkg/ui/icon", kTexture), nullptr);

  auto fresh = Request("pkg/ui/icon");
  EXPECT_NE(fresh, asset) << "a disposed loader is never handed out again";
  EXPECT_FALSE(fresh->IsCompleted());
}

TEST_F(LoaderDisposal, ForceDisposingAnUnusedLoaderTakesItOffItsList) {
  auto loader = Cached("ui/old");
  loader->Release();
  AbstractLoader::ForceDisposeByDependency(loader->ToDependency());
  EXPECT_TRUE(loader->IsDisposed());
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
}

TEST_F(LoaderDisposal, AForgottenLoaderEndingLateLeavesTheNewOneOfItsUrl) {
  auto failing = Request("ui/a", LoaderMode::Async);
  failing->Start();
  auto succeeding = Request("ui/b", LoaderMode::Async);
  succeeding->Start();
  AbstractLoader::ReleaseAll();
  auto new_a = Request("ui/a", LoaderMode::Async);
  auto new_b = Request("ui/b", LoaderMode::Async);

  failing->Fail();
  succeeding->Finish(&Asset("b"));

  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("ui/a", Pool::Async, kTexture), new_a);
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("ui/b", Pool::Async, kTexture), new_b);
}

TEST_F(LoaderDisposal, ReleaseAllDisposesFinishedLoadersAndForgetsLoadingOnes) {
  auto cached = Cached("ui/a");
  auto unused = Cached("ui/b");
  unused->Release();
  auto loading = Request("ui/c", LoaderMode::Async);
  loading->Start();
  const int unloads = kiln::Resources::unloadUnusedAssetsCount(engine);
  bool ignored_meanwhile = false;
  cached->DisposeEvent.Add([&] {
    ignored_meanwhile = AbstractLoader::IsIgnore();
    loading->Finish(&Asset("c"));
  });

  AbstractLoader::ReleaseAll();

  EXPECT_TRUE(cached->IsDisposed());
  EXPECT_TRUE(unused->IsDisposed());
  EXPECT_FALSE(loading->IsDisposed());
  EXPECT_TRUE(ignored_meanwhile);
  EXPECT_FALSE(loading->IsCompleted()) << "a load ending during the release is ignored";
  EXPECT_FALSE(AbstractLoader::IsIgnore());
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 0u);
  EXPECT_EQ(AbstractLoader::GetTmpLoader<TestLoader>("ui/c", Pool::Async, kTexture), nullptr);
  EXPECT_EQ(kiln::Resources::unloadUnusedAssetsCount(engine), unloads + 1);

  auto again = Request("ui/a");
  EXPECT_NE(again, cached);
  EXPECT_FALSE(again->IsCompleted());
  EXPECT_EQ(again->UID(), loading->UID() + 1) << "serial numbers go on";
  AbstractLoader::InitDisposeThreshold();
  // Keepers that outlive a restart tell loaders apart by UID: never reused.
  EXPECT_EQ(Request("ui/d")->UID(), again->UID() + 1);
}

}  // namespace
}  // namespace vorn_test
