/*
 * Checks SceneUtils, which loads and unloads scenes, answers scene queries and offers helpers for
 * rendering and physics, from C++ and from Lua. A scene from a package takes a reference on its
 * loader and adds to a count kept under the scene's name; each unload gives one back. While loads
 * run, the engine's upload time slice is raised, and the earlier value returns when the last one
 * ends. Counts, listeners, pending callbacks and the saved time slice are static state, which
 * Reset drops. Loads are driven by stepping the engine, and tests take extra steps to catch
 * callbacks that come twice.
 */
#include "res/scene_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/assets/shader.h"
#include "kiln/colliders.h"
#include "kiln/colliders_2d.h"
#include "kiln/quality_settings.h"
#include "kiln/rendering.h"
#include "kiln/scene_manager.h"
#include "core/service_registry.h"
#include "res/abstract_loaded.h"
#include "res/res_wiring.h"
#include "res/scene_loader.h"
#include "res/wrap_scene_utils.h"
#include "lbind/lbind.h"
#include "res_module_fixture.h"

namespace vorn_test {
namespace {

using kiln::LoadSceneMode;
using vorn::SceneUtils;

constexpr const char* kLevel = "ui/levels/level1.scene";  // package ui/levels.bytes

class SceneUtilsTest : public ResModuleFixture {
 protected:
  SceneUtilsTest() {
    vorn::WireResCache();
    // Both levels lie in one folder and so share one package. level1 has two roots, which lets
    // later checks tell its content from that of level2.
    dir.Write("src/ui/levels/level1.scene", R"({"roots": [{"name": "ground"}, {"name": "sky"}]})");
    dir.Write("src/ui/levels/level2.scene", R"({"roots": [{"name": "hill"}]})");
    BuildPackages();
    // A built-in scene is known to the engine by name and needs no package, so loading it leaves
    // no loader count.
    engine.scenes().Register("menu", [](kiln::Scene&) {});
    // The state of SceneUtils outlives a test, so it is cleared before each one begins.
    SceneUtils::Reset();
  }

  // Records the calls of one or more loads. The delegate points back to this object, which must
  // stay in place until those loads have ended or been dropped.
  struct Loads {
    std::vector<std::pair<std::string, LoadSceneMode>> calls;  // "" for a failed load
    vorn::SceneLoadedDelegate Delegate() {
      return [this](kiln::Scene* scene, LoadSceneMode mode) { calls.emplace_back(scene ? scene->name() : "", mode); };
    }
  };

  int TimeSlice() { return kiln::QualitySettings::Of(engine).asyncUploadTimeSlice(); }
  void SetTimeSlice(int ms) { kiln::QualitySettings::Of(engine).set_asyncUploadTimeSlice(ms); }

  std::shared_ptr<vorn::SceneLoader> SceneLoaderOf(const std::string& path) {
    return vorn::AbstractLoader::GetCacheLoader<vorn::SceneLoader>(path, typeid(kiln::Scene));
  }
  // A missing entry reads as 0. Tests that must tell a missing entry from an empty one ask
  // FindLoaderRef directly.
  int PackageCount(const std::string& sceneName) {
    auto ref = SceneUtils::FindLoaderRef(sceneName);
    return ref ? ref->Count : 0;
  }
  // True only if the callback came exactly once, with the named scene, and that scene is no longer
  // loaded. The three further steps give a second call time to arrive. If no callback comes, the
  // pointer stays null and the result is false.
  bool Unload(const std::string& sceneName) {
    int calls = 0;
    kiln::Scene* unloaded = nullptr;
    SceneUtils::UnloadScene(sceneName, [&](kiln::Scene* scene) {
      ++calls;
      unloaded = scene;
    });
    StepUntil([&] { return calls > 0; });
    Steps(3);
    return calls == 1 && unloaded && unloaded->name() == sceneName && !unloaded->isLoaded();
  }
};

TEST_F(SceneUtilsTest, APackageSceneHoldsItsPackageUntilItsLastUnload) {
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    Loads loads;
    // LoadScene is overloaded, so the cast picks the form with a path. Both choices then have the
    // same type, and the rest of the test runs unchanged for either.
    auto start = async ? &SceneUtils::LoadSceneAsync : static_cast<void (*)(const std::string&, const std::string&,
                                                                              LoadSceneMode, vorn::SceneLoadedDelegate)>(
                                                          &SceneUtils::LoadScene);
    // Loading the same scene twice opens two copies of it, which share one loader with two
    // references.
    start("level1", kLevel, LoadSceneMode::Additive, loads.Delegate());
    start("level1", kLevel, LoadSceneMode::Additive, loads.Delegate());
    ASSERT_TRUE(StepUntil([&] { return loads.calls.size() == 2; }));
    Steps(5);
    ASSERT_EQ(loads.calls.size(), 2u) << "each load called back once";
    EXPECT_EQ(loads.calls[0].first, "level1");
    EXPECT_EQ(loads.calls[1].second, LoadSceneMode::Additive);
    auto loader = SceneLoaderOf(kLevel);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->RefCount(), 2);
    // The count under the scene's name and the loader's own count must move together: 2, then 1,
    // then 0.
    EXPECT_EQ(PackageCount("level1"), 2);
    EXPECT_EQ(SceneUtils::GetSceneByName("level1")->rootCount(), 2);

    ASSERT_TRUE(Unload("level1"));
    EXPECT_EQ(PackageCount("level1"), 1) << "the second load is still open";
    EXPECT_EQ(loader->RefCount(), 1);
    ASSERT_TRUE(Unload("level1"));
    EXPECT_FALSE(SceneUtils::FindLoaderRef("level1")) << "the entry goes with the last unload";
    EXPECT_EQ(loader->RefCount(), 0);
    EXPECT_FALSE(SceneUtils::HasLoadedScene("level1"));
    EXPECT_EQ(TimeSlice(), SceneUtils::kDefaultUploadTimeSlice);
  }
}

TEST_F(SceneUtilsTest, OverlappingLoadsRestoreTheEnginesTimeSliceAndCallEachBackOnce) {
  // A value set by hand shows later that the engine's own setting comes back, and not just a fixed
  // default.
  SetTimeSlice(5);
  Loads first, second;
  SceneUtils::LoadScene("menu", LoadSceneMode::Additive, first.Delegate());
  EXPECT_EQ(TimeSlice(), SceneUtils::asyncUploadTimeSliceLoadScene);
  // Starts while the first load is under way and the slice is already raised. Saving the current
  // value at this point would lose the 5.
  SceneUtils::LoadSceneAsync("level2", "ui/levels/level2.scene", LoadSceneMode::Additive, second.Delegate());
  EXPECT_EQ(SceneUtils::asyncUploadTimeSliceBackup(), 5) << "the raised value is never saved";
  ASSERT_TRUE(StepUntil([&] { return first.calls.size() == 1 && second.calls.size() == 1; }));
  // Checked after both loads have ended, since the value may return only with the last of them.
  EXPECT_EQ(TimeSlice(), 5);
  EXPECT_EQ(first.calls[0].first, "menu");
  EXPECT_EQ(second.calls[0].first, "level2");

  // A later load, by the engine or through here, re-fires neither.
  engine.scenes().LoadSceneAsync("menu", LoadSceneMode::Additive);
  Loads third;
  // Two loads of "menu" are now under way, one of them without a callback. The third recorder must
  // still be called once, and the finished first one not at all.
  SceneUtils::LoadScene("menu", LoadSceneMode::Additive, third.Delegate());
  ASSERT_TRUE(StepUntil([&] { return third.calls.size() == 1; }));
  Steps(5);
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(second.calls.size(), 1u);
  EXPECT_EQ(third.calls.size(), 1u);
  EXPECT_EQ(TimeSlice(), 5);
}

TEST_F(SceneUtilsTest, AFailedSceneCallsBackWithNoneAndRestoresTheTimeSlice) {
  struct Row {
    const char* what;
    std::function<void()> arrange;
    std::string sceneName;
    std::string path;  // empty: a built-in scene
    bool async;
  };
  // Rows with an empty path load a built-in scene, apart from the one that tests the empty path
  // itself. The explicit length 8 in the last row keeps the NUL and the "x"; cut at the NUL, the
  // name would be the valid "level1".
  const std::vector<Row> rows = {
      {"unknown built-in scene", [] {}, "nowhere", "", false},
      {"package that does not exist", [] {}, "ghost", "ui/missing/ghost.scene", true},
      {"scene the package does not hold", [] {}, "level9", "ui/levels/level9.scene", false},
      {"empty path", [] {}, "level1", "", true},
      {"engine load fails", [&] { engine.async().FailNext(1, "disk gone"); }, "level1", kLevel, false},
      {"path escaping the folder", [] {}, "level1", "../../../../etc/passwd", false},
      {"path with a NUL", [] {}, "level1", std::string("ui/lev\0els/level1.scene", 24), true},
      {"path of 64 KiB", [] {}, "level1", std::string(64 << 10, 'a'), false},
      {"scene name with a NUL", [] {}, std::string("level1\0x", 8), kLevel, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set again for each row, so that the check after the load cannot pass on a value left by an
    // earlier one.
    SetTimeSlice(3);
    // Comes right before the load, because FailNext(1, ...) is meant for the next engine
    // operation.
    row.arrange();
    Loads loads;
    // The row named "empty path" must pass its empty string to the form that takes a path, so it
    // is kept out of this branch by name.
    if (row.path.empty() && std::string(row.what) != "empty path") {
      SceneUtils::LoadScene(row.sceneName, LoadSceneMode::Additive, loads.Delegate());
    } else if (row.async) {
      SceneUtils::LoadSceneAsync(row.sceneName, row.path, LoadSceneMode::Additive, loads.Delegate());
    } else {
      SceneUtils::LoadScene(row.sceneName, row.path, LoadSceneMode::Additive, loads.Delegate());
    }
    ASSERT_TRUE(StepUntil([&] { return !loads.calls.empty(); }));
    Steps(3);
    ASSERT_EQ(loads.calls.size(), 1u);
    EXPECT_EQ(loads.calls[0].first, "") << "a failure reaches the callback";
    EXPECT_EQ(TimeSlice(), 3);
    EXPECT_FALSE(SceneUtils::FindLoaderRef(row.sceneName)) << "no package count left behind";
    // Not every row gets as far as a loader. Where one is cached, the failed load must have given
    // its reference back.
    if (auto loader = SceneLoaderOf(row.path)) {
      EXPECT_EQ(loader->RefCount(), 0);
    }
    EXPECT_FALSE(SceneUtils::HasLoadedScene(row.sceneName));
  }
}

TEST_F(SceneUtilsTest, AFailedLazyDownloadFailsTheSceneLoad) {
  // The mark makes the package wait for a download, although its file was built on disk.
  MarkLazy("ui/levels.bytes", R"({"res": "ui/levels.bytes", "md5": "abc", "size": 5})");
  Loads loads;
  SceneUtils::LoadSceneAsync("level1", kLevel, LoadSceneMode::Additive, loads.Delegate());
  ASSERT_TRUE(StepUntil([&] { return !downloads->added.empty(); }));
  // The time slice stays raised for the whole wait, not just while the engine reads the scene.
  EXPECT_EQ(TimeSlice(), SceneUtils::asyncUploadTimeSliceLoadScene);
  downloads->added[0]->Finish(false);
  ASSERT_TRUE(StepUntil([&] { return !loads.calls.empty(); }));
  EXPECT_EQ(loads.calls[0].first, "");
  EXPECT_EQ(TimeSlice(), SceneUtils::kDefaultUploadTimeSlice);
  EXPECT_FALSE(SceneUtils::HasLoadedScene("level1"));
}

TEST_F(SceneUtilsTest, ListenersHearEveryLoadAndUnloadUntilReset) {
  std::vector<std::string> heard;
  SceneUtils::SetSceneLoadedCallback([&](kiln::Scene* scene, LoadSceneMode) { heard.push_back("+" + scene->name()); });
  SceneUtils::SetSceneUnloadedCallback([&](kiln::Scene* scene) { heard.push_back("-" + scene->name()); });
  // Loaded by the engine itself and not through SceneUtils, which shows that the listener hears
  // such loads too.
  engine.scenes().LoadSceneAsync("menu", LoadSceneMode::Additive);
  ASSERT_TRUE(StepUntil([&] { return heard.size() == 1; }));
  ASSERT_TRUE(Unload("menu"));
  EXPECT_EQ(heard, (std::vector<std::string>{"+menu", "-menu"}));

  // A reset drops the listeners and the callbacks of loads under way.
  Loads pending;
  // No step is made before the reset, so the load is certain to be unfinished when its callback is
  // dropped.
  SceneUtils::LoadSceneAsync("level1", kLevel, LoadSceneMode::Additive, pending.Delegate());
  SceneUtils::Reset();
  EXPECT_FALSE(SceneUtils::SceneLoadedCallback());
  // Enough steps for the abandoned load to run on; neither the dropped listeners nor its own
  // callback may be called.
  Steps(30);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(pending.calls.empty());
  EXPECT_EQ(TimeSlice(), SceneUtils::kDefaultUploadTimeSlice);
}

TEST_F(SceneUtilsTest, ARestartResetsTheSceneUtilsThroughTheirSlot) {
  SceneUtils::SetSceneUnloadedCallback([](kiln::Scene*) {});
  Loads loads;
  SceneUtils::LoadScene("level1", kLevel, LoadSceneMode::Additive, loads.Delegate());
  ASSERT_TRUE(StepUntil([&] { return loads.calls.size() == 1; }));
  // Makes sure that there is an entry to lose, or the check after the reset would prove nothing.
  ASSERT_TRUE(SceneUtils::FindLoaderRef("level1"));
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::SceneUtils);
  EXPECT_FALSE(SceneUtils::SceneUnloadedCallback());
  EXPECT_FALSE(SceneUtils::FindLoaderRef("level1"));
  ASSERT_TRUE(Unload("level1")) << "an unload after the reset releases nothing twice";
  // The load took one reference. The reset dropped the entry without giving it back, and the
  // unload then found no entry to release, so the count stays at 1.
  EXPECT_EQ(SceneLoaderOf(kLevel)->RefCount(), 1) << "the loader layer's own reset drops it";
}

TEST_F(SceneUtilsTest, SceneQueriesMapToTheEnginesScenes) {
  // The engine may already hold scenes, so the checks count from here and not from zero.
  const int before = SceneUtils::GetSceneCount();
  kiln::Scene* extra = SceneUtils::CreateScene("extra");
  ASSERT_TRUE(extra);
  EXPECT_EQ(SceneUtils::GetSceneCount(), before + 1);
  // A new scene is added at the end, so its index equals the former count.
  EXPECT_EQ(SceneUtils::GetSceneAt(before), extra);
  EXPECT_EQ(SceneUtils::GetSceneByName("extra"), extra);
  EXPECT_TRUE(SceneUtils::HasLoadedScene("extra"));
  EXPECT_FALSE(SceneUtils::HasLoadedScene("never"));
  EXPECT_FALSE(SceneUtils::SetActiveScene(nullptr));
  EXPECT_TRUE(SceneUtils::SetActiveScene(extra));

  auto& root = engine.CreateGameObject("root");
  auto& child = engine.CreateGameObject("child");
  child.transform().SetParent(&root.transform());
  kiln::Scene& home = engine.scenes().CreateScene("home");
  SceneUtils::MoveGameObjectToScene(&root, "never");  // not loaded: nothing
  SceneUtils::MoveGameObjectToScene(&child, &home);   // not a root: nothing
  SceneUtils::MoveGameObjectToScene(nullptr, &home);
  EXPECT_EQ(home.rootCount(), 0);
  // The same root that stayed put for an unknown scene name now moves. Its child goes with it but
  // is no root, so the count is 1.
  SceneUtils::MoveGameObjectToScene(&root, "home");
  EXPECT_EQ(home.rootCount(), 1);
}

TEST_F(SceneUtilsTest, ShadowColourAndLightProbeSwitch) {
  SceneUtils::SetGlobalShadowColor(0.1f, 0.2f, 0.3f, 0.4f);
  // The colour is a global shader property, so it is read back from the engine and not from a
  // material.
  EXPECT_EQ(kiln::Shader::GetGlobalColor(engine, "_ShadowColor"), kiln::Color(0.1f, 0.2f, 0.3f, 0.4f));

  // Sets up four cases in one tree: a skinned renderer on the object itself, one on an active
  // child, one on an inactive child, and a plain mesh renderer.
  auto& body = engine.CreateGameObject("body");
  auto& own = body.AddComponent<kiln::SkinnedMeshRenderer>();
  auto& arm = engine.CreateGameObject("arm");
  arm.transform().SetParent(&body.transform());
  auto& armRenderer = arm.AddComponent<kiln::SkinnedMeshRenderer>();
  auto& hidden = engine.CreateGameObject("hidden");
  hidden.transform().SetParent(&body.transform());
  auto& hiddenRenderer = hidden.AddComponent<kiln::SkinnedMeshRenderer>();
  hidden.SetActive(false);
  auto& plain = body.AddComponent<kiln::MeshRenderer>();
  SceneUtils::SetLightProbeEnable(&body, false);
  EXPECT_EQ(own.lightProbeUsage, kiln::LightProbeUsage::Off);
  EXPECT_EQ(armRenderer.lightProbeUsage, kiln::LightProbeUsage::Off);
  EXPECT_EQ(hiddenRenderer.lightProbeUsage, kiln::LightProbeUsage::BlendProbes) << "inactive ones are left";
  EXPECT_EQ(plain.lightProbeUsage, kiln::LightProbeUsage::BlendProbes) << "only skinned renderers";
  SceneUtils::SetLightProbeEnable(&body, true);
  EXPECT_EQ(armRenderer.lightProbeUsage, kiln::LightProbeUsage::BlendProbes);
  // A null object is accepted and does nothing.
  SceneUtils::SetLightProbeEnable(nullptr, true);
}

TEST_F(SceneUtilsTest, RayCastsAndOverlapsAgainstASmallScene) {
  auto& parent = engine.CreateGameObject("house");
  auto& wall = engine.CreateGameObject("wall");
  wall.transform().SetParent(&parent.transform());
  // The collider keeps its default size. A ray from the origin along z meets its front face at
  // 4.5, half a unit before the centre at 5.
  wall.transform().set_position({0, 0, 5});
  auto& wallBox = wall.AddComponent<kiln::BoxCollider>();
  auto& rock = engine.CreateGameObject("rock");
  rock.transform().set_position({10, 0, 5});
  auto& rockBox = rock.AddComponent<kiln::BoxCollider>();
  auto& coin = engine.CreateGameObject("coin");
  coin.transform().set_position({3, 3, 0});
  auto& circle = coin.AddComponent<kiln::CircleCollider2D>();

  // One ray with its expected result. A null collider stands for a miss, and a null parentName for
  // either a miss or an object without a parent.
  struct Ray {
    const char* what;
    float ox, oy, oz, dx, dy, dz;
    kiln::Collider* collider;
    const char* name;
    const char* parentName;
  };
  const std::vector<Ray> rays = {
      {"hits the wall under a parent", 0, 0, 0, 0, 0, 1, &wallBox, "wall", "house"},
      {"hits the rock with no parent", 10, 0, 0, 0, 0, 1, &rockBox, "rock", nullptr},
      {"misses everything", 0, 0, 0, 0, 1, 0, nullptr, nullptr, nullptr},
  };
  // The variants of the ray cast are asked about the same ray, so they must agree on what was hit
  // and differ only in the form of the answer.
  for (const Ray& r : rays) {
    SCOPED_TRACE(r.what);
    const bool hit = r.collider != nullptr;
    EXPECT_EQ(SceneUtils::RayCastIn3DXYZ(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz),
              hit ? &r.collider->gameObject() : nullptr);
    EXPECT_EQ(SceneUtils::RayCastIn3D(kiln::Ray({r.ox, r.oy, r.oz}, {r.dx, r.dy, r.dz})),
              hit ? &r.collider->gameObject() : nullptr);
    EXPECT_EQ(SceneUtils::RayCastHitInfo(kiln::Ray({r.ox, r.oy, r.oz}, {r.dx, r.dy, r.dz})).collider.get(),
              r.collider);
    EXPECT_EQ(SceneUtils::RayCastHitInfoCollider(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz), r.collider);
    // The starting value of 9 shows that a miss overwrites the outputs with zeros and does not
    // leave them alone.
    float x = 9, y = 9, z = 9;
    EXPECT_EQ(SceneUtils::RayCastHitInfoPoint(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz, x, y, z), hit);
    EXPECT_NEAR(z, hit ? 4.5f : 0.0f, 1e-5);
    if (!hit) {
      EXPECT_TRUE(x == 0 && y == 0);
    }
    EXPECT_EQ(SceneUtils::RayCastHitInfoNormal(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz, x, y, z), hit);
    // The normal points back against the ray: the ray travels along +z, so the face it meets has a
    // z of -1.
    EXPECT_EQ(z, hit ? -1.0f : 0.0f);
    float p[3], n[3];
    EXPECT_EQ(SceneUtils::RayCastHitInfos(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz, p[0], p[1], p[2], n[0], n[1], n[2]),
              r.collider);
    EXPECT_EQ(n[2], hit ? -1.0f : 0.0f);
    EXPECT_EQ(SceneUtils::RayCastHitInfoName(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz),
              r.name ? std::optional<std::string>(r.name) : std::nullopt);
    // The rock is hit but has no parent, so this gives no value although the name query above
    // gives "rock".
    EXPECT_EQ(SceneUtils::RayCastHitInfoParentName(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz),
              r.parentName ? std::optional<std::string>(r.parentName) : std::nullopt);
    EXPECT_EQ(SceneUtils::RayCastHitInfoColliders(r.ox, r.oy, r.oz, r.dx, r.dy, r.dz).size(), hit ? 1u : 0u);
  }
  // Along x through both boxes: nearest first.
  EXPECT_EQ(SceneUtils::RayCastHitInfoColliders(-5, 0, 5, 1, 0, 0),
            (std::vector<kiln::Collider*>{&wallBox, &rockBox}));

  // The probe's centre is 0.4 from the coin's and so touches it. The next one, at the origin, is
  // about 4.2 away.
  EXPECT_EQ(SceneUtils::OverlapCircle({3, 3.4f}, 0.2f), &circle);
  EXPECT_EQ(SceneUtils::OverlapCircle({0, 0}, 0.2f), nullptr);
  EXPECT_EQ(SceneUtils::OverlapCircleAll({3, 3}, 1).size(), 1u);
  // The mask holds one bit for each layer. On layer 4 the coin is found with 1 << 4 and not with 1
  // << 5.
  coin.set_layer(4);
  EXPECT_TRUE(SceneUtils::OverlapCircleAll({3, 3}, 1, 1 << 5).empty());
  EXPECT_EQ(SceneUtils::OverlapCircleAll({3, 3}, 1, 1 << 4).size(), 1u);
}

class LuaSceneUtils : public SceneUtilsTest {
 protected:
  // Members are constructed before this body runs, so the Lua state is ready although it is
  // declared further down.
  LuaSceneUtils() { vorn::RegisterSceneUtils(lua); }
  // A failed assert inside the script is a Lua error and comes back as false, so scripts can do
  // their own checking.
  bool Run(const std::string& code) { return static_cast<bool>(lua.DoString(code, "=test")); }
  lbind::State lua;
};

TEST_F(LuaSceneUtils, ScriptsLoadAndUnloadPackageScenesWithTheirOwnCallbacks) {
  // The tables are globals, so later scripts in the same state can read what the callbacks put
  // into them while the engine was stepped.
  ASSERT_TRUE(Run(R"(
    heard, loaded, failed, unloaded = {}, {}, {}, {}
    SceneUtils.SceneLoadedCallback = function(scene, mode) heard[#heard + 1] = scene.name end
    assert(SceneUtils.SceneLoadedCallback ~= nil)
    SceneUtils.LoadSceneAsync("level1", "ui/levels/level1.scene", LoadSceneMode.Additive, function(scene, mode)
      loaded[#loaded + 1] = {name = scene.name, loaded = scene.isLoaded, mode = mode}
    end)
    SceneUtils.LoadScene("ghost", "ui/ghosts/ghost.scene", LoadSceneMode.Additive, function(scene, mode)
      failed[#failed + 1] = scene == nil
    end)
  )"));
  ASSERT_TRUE(StepUntil([&] { return SceneUtils::HasLoadedScene("level1"); }));
  // The failure of "ghost" may arrive later than the success of "level1", so both get a few more
  // steps before the tables are read.
  Steps(3);
  // The general listener heard one scene, as the failed load is reported only to its own callback,
  // with nil. On a miss the point query gives false and three zeros, and never nil.
  ASSERT_TRUE(Run(R"(
    assert(#loaded == 1 and loaded[1].name == "level1" and loaded[1].loaded and loaded[1].mode == 1, "loaded")
    assert(#failed == 1 and failed[1], "a failed load hears nil")
    assert(#heard == 1 and heard[1] == "level1")
    assert(SceneUtils.HasLoadedScene("level1") and SceneUtils.GetSceneByName("level1").rootCount == 2)
    assert(SceneUtils.RayCastHitInfoParentName(0, 0, 0, 0, 0, 1) == nil)
    local hit, x, y, z = SceneUtils.RayCastHitInfoPoint(0, 0, 0, 0, 0, 1)
    assert(hit == false and x == 0 and y == 0 and z == 0)
    SceneUtils.UnloadScene("level1", function(scene) unloaded[#unloaded + 1] = scene.name end)
  )"));
  ASSERT_TRUE(StepUntil([&] { return !SceneUtils::HasLoadedScene("level1"); }));
  // The scene may count as unloaded before the script's callback has run.
  Steps(3);
  ASSERT_TRUE(Run(R"(assert(#unloaded == 1 and unloaded[1] == "level1"))"));
  // The script's single unload matched its single load, so the package count is gone as well.
  EXPECT_FALSE(SceneUtils::FindLoaderRef("level1"));
}

}  // namespace
}  // namespace vorn_test
