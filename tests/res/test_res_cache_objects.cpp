/*
 * Exercises ResCache for objects, audio, meshes, animator controllers, materials and group
 * preloads, and its download, connection and thread pool settings. The loading tests check the
 * object returned or the callback received, and many then read the loader's reference count to see
 * who holds it. After a holder is destroyed the engine has to be stepped before its references are
 * back. A derived fixture adds a package of its own that can be taken off the disk and delivered
 * later as a download.
 */
#include "res/res_cache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "kiln/animation.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/texture.h"
#include "kiln/game_object.h"
#include "kiln/rendering.h"
#include "kiln/web/web_request_service.h"
#include "res/caller_references.h"
#include "res/res_manager.h"
#include "res/res_module.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::CacheNoClear;
using vorn::ReleaseOnDestroy;
using vorn::ResCache;

class ResCacheObjectsTest : public ResCacheFixture {};

TEST_F(ResCacheObjectsTest, InstancesGoUnderTheirParentAndKeepTheReference) {
  kiln::GameObject& parent = engine.CreateGameObject("parent");
  parent.set_layer(5);
  // The instance takes the parent's layer, 5, and carries the keeper component itself. Destroying
  // the box alone is therefore enough to bring the template's count back to 0.
  kiln::GameObject* box = ResCache::AddGameObject(&parent, kBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->name(), "box");
  EXPECT_EQ(box->transform().parent(), &parent.transform());
  EXPECT_EQ(box->layer(), 5);
  EXPECT_NE(box->GetComponent<CacheNoClear>(), nullptr) << "the instance holds the reference";
  EXPECT_EQ(parent.GetComponent<CacheNoClear>(), nullptr);
  EXPECT_EQ(Asset(kBox)->RefCount(), 1);
  engine.Destroy(box);
  Steps(1);
  EXPECT_EQ(Asset(kBox)->RefCount(), 0);

  // Without a parent the instance stays at the root of the scene. A path that cannot be loaded
  // gives null rather than an exception.
  kiln::GameObject* loose = ResCache::LoadInstanceGameObject(kBox);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform().parent(), nullptr);
  EXPECT_EQ(ResCache::LoadInstanceGameObject("ui/things/none.prefab"), nullptr);
}

TEST_F(ResCacheObjectsTest, CachingTwiceUnderOneParentKeepsOneReference) {
  kiln::GameObject& parent = engine.CreateGameObject("parent");
  // Unlike AddGameObject, this call registers the reference with the parent. Both instances share
  // that single reference, so it must outlast them and go only with the parent.
  kiln::GameObject* first = ResCache::CacheGameObject(&parent, kBox);
  kiln::GameObject* second = ResCache::CacheGameObject(&parent, kBox);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(parent.transform().childCount(), 2);
  EXPECT_EQ(Asset(kBox)->RefCount(), 1) << "the second call's reference is given back at once";
  engine.Destroy(first);
  engine.Destroy(second);
  Steps(1);
  EXPECT_EQ(Asset(kBox)->RefCount(), 1) << "the parent keeps the package, whatever happens to its children";
  engine.Destroy(&parent);
  Steps(1);
  EXPECT_EQ(Asset(kBox)->RefCount(), 0);
}

TEST_F(ResCacheObjectsTest, AParentDestroyedBeforeTheLoadEndsGetsNothing) {
  kiln::GameObject& parent = engine.CreateGameObject("parent");
  Callbacks cb;
  // The request starts while the parent is alive, but the parent is gone before the load ends. The
  // callback still has to come, since callers wait for it, and the reference taken for the load
  // has to be returned because no holder is left.
  ResCache::AddGameObjectAsync0(&parent, kBox, cb.Delegate());
  engine.Destroy(&parent);
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  EXPECT_FALSE(cb.calls[0].success);
  EXPECT_EQ(cb.calls[0].obj, nullptr);
  EXPECT_EQ(engine.Find("box"), nullptr);
  EXPECT_EQ(Asset(kBox)->RefCount(), 0);
}

TEST_F(ResCacheObjectsTest, AddChildTakesTheLayerItIsGivenAndResets) {
  struct Row {
    int layer;
    int want;
  };
  // The parent is on layer 5 and the child on 2. With -1 the child takes the parent's layer, 0 and
  // 31 are used as given, and values outside that range (32, 40, -2) leave the child on its own
  // layer 2.
  const Row rows[] = {{-1, 5}, {0, 0}, {31, 31}, {32, 2}, {40, 2}, {-2, 2}};
  for (const Row& row : rows) {
    kiln::GameObject& parent = engine.CreateGameObject("parent");
    parent.set_layer(5);
    kiln::GameObject& go = engine.CreateGameObject("go");
    go.set_layer(2);
    // Position, scale and active state start away from their defaults, so the checks after the
    // call can tell a reset from values that were never touched.
    go.transform().set_localPosition({1, 2, 3});
    go.transform().set_localScale({4, 4, 4});
    go.SetActive(false);
    EXPECT_EQ(ResCache::AddChild(&parent, &go, row.layer), &go);
    EXPECT_EQ(go.layer(), row.want) << row.layer;
    EXPECT_EQ(go.transform().parent(), &parent.transform());
    EXPECT_EQ(go.transform().localPosition().x, 0);
    EXPECT_EQ(go.transform().localScale().y, 1);
    EXPECT_TRUE(go.activeSelf());
  }
  // Without a child there is nothing to attach or return, so the answer is null. A child without a
  // parent is still reset and returned.
  EXPECT_EQ(ResCache::AddChild(nullptr, nullptr), nullptr);
  kiln::GameObject& orphan = engine.CreateGameObject("orphan");
  orphan.transform().set_localPosition({1, 1, 1});
  EXPECT_EQ(ResCache::AddChild(nullptr, &orphan), &orphan);
  EXPECT_EQ(orphan.transform().localPosition().z, 0) << "reset even without a parent";
}

TEST_F(ResCacheObjectsTest, CallersGiveBackOnlyTheReferencesTheirOwnRequestsTook) {
  auto& widget = TextureWidget();
  ResCache::SetUITexture(&widget, kPicture);
  auto picture = Asset(kPicture, typeid(kiln::Texture));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->RefCount(), 1);
  // Emptied so that a warning found below can only come from the releases that follow.
  warnings.clear();
  // Releases by path are checked against a record of the references that callers took with their
  // own load requests. This one was taken for the widget, so the request is refused with a warning
  // and the widget keeps its texture.
  ResCache::ReleaseAssets({kPicture}, {typeid(kiln::Texture)});
  EXPECT_EQ(picture->RefCount(), 1) << "the widget's reference is not the caller's";
  EXPECT_TRUE(Logged(warnings, "release of ui/pics/pic.png refused"));
  EXPECT_NE(widget.mainTexture(), nullptr);
  ResCache::ReleaseABs({"ui/pics.bytes"});
  EXPECT_EQ(Package("ui/pics.bytes")->RefCount(), 1) << "held by the asset loader, not by the caller";

  kiln::AudioClip* clip = ResCache::LoadAudioClip(kBeep);
  ASSERT_NE(clip, nullptr);
  Callbacks cb;
  // The plain load and this asynchronous one each count as a request of the caller, which makes
  // two references. The three releases below then take the count from 2 to 1 to 0, and the last
  // finds nothing left to give back.
  ResCache::LoadAudioClipAsync(kBeep, cb.Delegate());
  ASSERT_EQ(cb.calls.size(), 1u) << "a completed loader calls back at once";
  auto beep = Asset(kBeep, typeid(kiln::AudioClip));
  EXPECT_EQ(beep->RefCount(), 2);
  EXPECT_EQ(vorn::CallerReferences::Current().Held(*beep), 2);
  ResCache::ReleaseAssets({kBeep, kBeep, kBeep}, {typeid(kiln::AudioClip), typeid(kiln::AudioClip),
                                                  typeid(kiln::AudioClip)});
  EXPECT_EQ(beep->RefCount(), 0) << "two given back, the third over-release refused";
  EXPECT_TRUE(Logged(warnings, "release of ui/sounds/beep.wav refused"));

  // Both lists must have the same length: two paths with one type throw instead of releasing part
  // of the list.
  EXPECT_THROW(ResCache::ReleaseAssets({kBeep, kPicture}, {typeid(kiln::AudioClip)}), std::invalid_argument);
  ResCache::ReleaseAssets({"ui/none/x.png"}, {typeid(kiln::Texture)});  // nothing cached: skipped
}

TEST_F(ResCacheObjectsTest, MeshesOfALocalPackageArriveBeforeTheAsyncCallReturns) {
  kiln::GameObject& holder = engine.CreateGameObject("holder");
  int calls = 0;
  size_t count = 0;
  // The mesh callback delivers a list of objects, so a lambda records the calls here. The counters
  // are read without stepping the engine, which proves that the callback ran inside the call.
  ResCache::LoadMeshesAsync(&holder, kQuad,
                            [&](bool success, const std::vector<kiln::Object*>& objs,
                                const std::shared_ptr<vorn::AbstractLoader>&, const std::string&) {
                              ++calls;
                              EXPECT_TRUE(success);
                              count = objs.size();
                            });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(count, 1u);
  auto meshes = ResCache::LoadMeshes(&holder, kQuad);
  ASSERT_TRUE(meshes);
  ASSERT_EQ(meshes->size(), 1u);
  EXPECT_NE((*meshes)[0], nullptr);
  // The asynchronous and the synchronous load used the same mesh and the same holder, so the
  // keeper lists one loader and not two.
  EXPECT_EQ(holder.GetComponent<CacheNoClear>()->LoaderCount(), 1u);
  // A mesh that does not exist may be answered with no list or with an empty one; callers have to
  // cope with both.
  auto none = ResCache::LoadMeshes(&holder, "ui/meshes/none.mesh");
  EXPECT_TRUE(!none || none->empty());
}

// Controllers and meshes of their own package, which can be made lazy.
class ResCacheAnimsTest : public ResCacheObjectsTest {
 protected:
  static constexpr const char* kHero = "ui/anims/hero.controller";  // package ui/anims.bytes
  static constexpr const char* kStrip = "ui/anims/strip.mesh";
  ResCacheAnimsTest() {
    // The sources have to be on the disk before the packages are built. The built file is then
    // read into memory, because MakeAnimsLazy deletes it and the test later hands these bytes to
    // the download.
    dir.Write("src/ui/anims/hero.controller", R"({"layers": []})");
    dir.Write("src/ui/anims/strip.mesh", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})");
    BuildPackages();
    bytes = TempDir::Read(ResFolder() / "ui/anims.bytes");
  }
  // Takes the package off the disk and marks it as downloaded on demand;
  // its bytes (kept by the test) come with the download.
  void MakeAnimsLazy() {
    // The file may already be absent when an earlier pass ended with a failed download; remove
    // then returns false without an error.
    std::filesystem::remove(ResFolder() / "ui/anims.bytes");
    // The size entry is taken from the kept bytes, so it agrees with what the finished download
    // delivers.
    MarkLazy("ui/anims.bytes", nlohmann::json{{"res", "ui/anims.bytes"}, {"md5", "x"}, {"size", bytes.size()}}.dump());
  }
  kiln::Animator& NewAnimator() { return engine.CreateGameObject("hero").AddComponent<kiln::Animator>(); }
  std::string bytes;  // the package file
};

TEST_F(ResCacheAnimsTest, ControllersGoOnAnimatorsWhichKeepTheirReference) {
  kiln::Animator& animator = NewAnimator();
  kiln::RuntimeAnimatorController* controller = ResCache::SetAnimatorController(&animator, kHero);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->name(), "hero");
  EXPECT_EQ(animator.runtimeAnimatorController(), controller);
  auto loader = Asset(kHero, typeid(kiln::RuntimeAnimatorController));
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->RefCount(), 1);

  // A local controller is set, and the callback called, before the call returns.
  kiln::Animator& second = NewAnimator();
  Callbacks cb;
  ResCache::SetAnimatorControllerAsync(&second, kHero, cb.Delegate());
  ASSERT_EQ(cb.calls.size(), 1u);
  EXPECT_TRUE(cb.calls[0].success);
  EXPECT_EQ(cb.calls[0].obj, controller);
  EXPECT_EQ(second.runtimeAnimatorController(), controller);
  // Both animators share one controller, but each holds a reference of its own: 1 + 1 = 2.
  EXPECT_EQ(loader->RefCount(), 2);

  engine.Destroy(&animator.gameObject());
  engine.Destroy(&second.gameObject());
  Steps(1);
  EXPECT_EQ(loader->RefCount(), 0) << "destroyed animators give their references back";

  kiln::Animator& third = NewAnimator();
  EXPECT_EQ(ResCache::SetAnimatorController(&third, "ui/anims/none.controller"), nullptr);
  EXPECT_EQ(third.runtimeAnimatorController(), nullptr);
}

// Their sync start would fail on a package that is not on the disk yet;
// they wait for its download instead, and a failed download still answers.
TEST_F(ResCacheAnimsTest, SyncStartedAsyncMembersWaitForALazyDownload) {
  // The failing pass comes first, so the second pass also shows that a failed download does not
  // keep the same package from being fetched later.
  for (bool downloaded : {false, true}) {
    SCOPED_TRACE(downloaded ? "downloaded" : "download failed");
    MakeAnimsLazy();
    ASSERT_FALSE(vorn::ResManager::IsLocalAsset(kHero));
    kiln::Animator& animator = NewAnimator();
    kiln::GameObject& holder = engine.CreateGameObject("holder");
    Callbacks cb;
    std::vector<std::pair<bool, size_t>> mesh_calls;
    ResCache::SetAnimatorControllerAsync(&animator, kHero, cb.Delegate());
    ResCache::LoadMeshesAsync(&holder, kStrip,
                              [&](bool success, const std::vector<kiln::Object*>& objs,
                                  const std::shared_ptr<vorn::AbstractLoader>&, const std::string&) {
                                mesh_calls.emplace_back(success, objs.size());
                              });
    // Two frames give a premature failure the chance to show up before the download is answered.
    Steps(2);
    EXPECT_TRUE(cb.calls.empty()) << "no failure while the package is on its way";
    EXPECT_TRUE(mesh_calls.empty());
    ASSERT_EQ(downloads->added.size(), 1u) << "one download serves both";
    downloads->added[0]->Finish(downloaded, bytes);
    // The two requests may finish in different frames, so the wait lasts until both callbacks have
    // come.
    ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty() && !mesh_calls.empty(); }));
    EXPECT_EQ(cb.calls[0].success, downloaded);
    // A finished download brings the one mesh of the package, so the pair is (true, 1). A failed
    // one still calls back, with (false, 0).
    EXPECT_EQ(mesh_calls[0], std::make_pair(downloaded, downloaded ? size_t{1} : size_t{0}));
    if (downloaded) {
      ASSERT_NE(animator.runtimeAnimatorController(), nullptr);
      EXPECT_EQ(animator.runtimeAnimatorController()->name(), "hero");
      EXPECT_TRUE(vorn::ResManager::IsLocalAsset(kHero));
    } else {
      EXPECT_EQ(animator.runtimeAnimatorController(), nullptr);
    }
    engine.Destroy(&animator.gameObject());
    engine.Destroy(&holder);
    Steps(1);
    // The next pass expects exactly one entry in this list, so the finished download must be
    // removed first.
    downloads->added.clear();
    ReleaseAllLoaders();
  }
}

TEST_F(ResCacheObjectsTest, GroupPreloadKeepsPackagesUntilReleased) {
  // An empty list counts as loaded, since nothing in it is missing.
  EXPECT_TRUE(ResCache::CheckAssetsLoaded({}));
  EXPECT_FALSE(ResCache::CheckAssetsLoaded({kIcons, kPicture}));
  Callbacks cb;
  // The group name is the handle for the whole set: ReleasePreload with the same name returns the
  // references on both packages. Their loaders can still be found afterwards, with a count of 0.
  ResCache::PreloadAssets("menu", {kIcons, kPicture}, cb.Delegate());
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  EXPECT_TRUE(cb.calls[0].success);
  EXPECT_TRUE(ResCache::CheckAssetsLoaded({kIcons, kPicture}));
  ASSERT_NE(Package("ui/atlas.bytes"), nullptr);
  EXPECT_EQ(Package("ui/atlas.bytes")->RefCount(), 1);
  ResCache::ReleasePreload("menu");
  EXPECT_EQ(Package("ui/atlas.bytes")->RefCount(), 0);
  EXPECT_EQ(Package("ui/pics.bytes")->RefCount(), 0);
}

TEST_F(ResCacheObjectsTest, DownloadSwitches) {
  struct Row {
    bool enabled, test, want;
  };
  // Downloads are off only when enabled is false and the test switch is true. With the test switch
  // off the first flag has no effect, so {false, false} still gives true. The last row leaves
  // downloads on.
  const Row rows[] = {{true, false, true}, {false, false, true}, {false, true, false}, {true, true, true}};
  for (const Row& row : rows) {
    ResCache::SetDownloadEnabled(row.enabled);
    ResCache::SetDownloadSwitchTest(row.test);
    EXPECT_EQ(ResCache::IsDownloadEnabled(), row.want) << row.enabled << row.test;
    EXPECT_EQ(vorn::ResModule::IsDownloadEnabled(), row.want) << "the package loaders ask the module";
  }
}

TEST_F(ResCacheObjectsTest, MaterialsGoOnWidgetsAndRenderersOrAreCopiedForObjects) {
  auto& widget = TextureWidget();
  kiln::Material* onWidget = ResCache::SetMaterial(&widget, kGlow);
  ASSERT_NE(onWidget, nullptr);
  EXPECT_EQ(widget.material(), onWidget);
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);

  auto& renderer = engine.CreateGameObject("mesh").AddComponent<kiln::MeshRenderer>();
  // The renderer gets the same material object as the widget. The widget's reference is kept in
  // the widget table, the renderer's in a component on its object.
  EXPECT_EQ(ResCache::SetMaterial(&renderer, kGlow), onWidget);
  EXPECT_EQ(renderer.sharedMaterial(), onWidget);
  EXPECT_NE(renderer.gameObject().GetComponent<CacheNoClear>(), nullptr);

  kiln::GameObject& holder = engine.CreateGameObject("holder");
  kiln::Material* copy = ResCache::LoadInstanceMaterial(&holder, kGlow);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, onWidget) << "a copy of its own";
  EXPECT_EQ(copy->renderQueue(), 3000);
  // One reference each for the widget, the renderer and the holder of the copy make 3. The copy is
  // a separate object, yet its holder still keeps the source material loaded.
  EXPECT_EQ(Asset(kGlow, typeid(kiln::Material))->RefCount(), 3);
  // The cast selects the widget form of the call, which a bare nullptr would not do. The material
  // is loaded before the missing target matters, so the count has to return to 3.
  EXPECT_EQ(ResCache::SetMaterial(static_cast<quarl::UIWidget*>(nullptr), kGlow), nullptr);
  EXPECT_EQ(Asset(kGlow, typeid(kiln::Material))->RefCount(), 3) << "no target: given back";
}

TEST_F(ResCacheObjectsTest, ConnectionLimitIsKeptWithinOneTo255) {
  struct Row {
    int value, want;
    bool logged;
  };
  // Values below 1 become 1 and values above 255 become 255, each with a warning. 255 itself
  // passes silently, and 256 is the first value to be cut.
  const Row rows[] = {{1, 1, false}, {16, 16, false}, {255, 255, false}, {256, 255, true},
                      {0, 1, true},  {-7, 1, true},   {512, 255, true}};
  for (const Row& row : rows) {
    // Without this, a warning from an earlier row would count for a later row that expects none.
    warnings.clear();
    ResCache::SetHttpMaxConnection(row.value);
    EXPECT_EQ(kiln::WebRequestService::Of(engine).maxConnectionsPerHost(), row.want) << row.value;
    EXPECT_EQ(Logged(warnings, "SetHttpMaxConnection"), row.logged) << row.value;
  }
}

TEST_F(ResCacheObjectsTest, ThreadPoolBoundsRefuseWhatCannotHold) {
  int workers = 0;
  int io = 0;
  ResCache::GetThreadPoolMinNum(workers, io);
  EXPECT_GE(workers, 1);
  // These two calls set the bounds that the refused rows are measured against: at least 2 workers
  // and 2 io threads, at most 8 and 4.
  EXPECT_TRUE(ResCache::SetThreadPoolMinNum(2, 2));
  EXPECT_TRUE(ResCache::SetThreadPoolMaxNum(8, 4));
  struct Row {
    bool min;
    int workers, io;
  };
  // As a minimum, 0 workers is too few, 9 exceeds the maximum of 8, and 5 io threads exceed 4. As
  // a maximum, 1 worker or 0 io threads would fall below the minimum of 2. 40000 workers is above
  // the minimum and still refused, so the maximum has a limit of its own.
  const Row refused[] = {{true, 0, 1}, {true, 9, 1}, {true, 1, 5}, {false, 1, 2}, {false, 8, 0}, {false, 40000, 4}};
  for (const Row& row : refused)
    EXPECT_FALSE(row.min ? ResCache::SetThreadPoolMinNum(row.workers, row.io)
                         : ResCache::SetThreadPoolMaxNum(row.workers, row.io))
        << row.min << " " << row.workers << " " << row.io;
  // A pair is taken or refused as a whole. {true, 1, 5} has an acceptable worker count, but its io
  // count is refused, so the minimum must still read 2 and 2 here.
  ResCache::GetThreadPoolMinNum(workers, io);
  EXPECT_EQ(workers, 2);
  EXPECT_EQ(io, 2);
  ResCache::GetThreadPoolMaxNum(workers, io);
  EXPECT_EQ(workers, 8);
  EXPECT_EQ(io, 4);
}

}  // namespace
}  // namespace vorn_test
