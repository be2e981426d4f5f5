/*
 * Checks how baked lighting is decoded from JSON, applied to a scene and its renderers, and
 * cleared again. SceneData carries the values; a LightmapBehaviour on a root object copies them
 * into the engine's render and lightmap settings and points the renderers below that root at their
 * maps. The lightmap list belongs to the whole engine, and renderers refer to it by index, so a
 * later setup must not move the entries that earlier ones use. The first tests build the data by
 * hand, the next ones decode it from text, and the last ones load it from a built package through
 * ResCache.
 */
#include "res/lightmap_behaviour.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kiln/assets/asset_decoder.h"
#include "kiln/lightmap_settings.h"
#include "kiln/light.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"
#include "kiln/transform.h"
#include "res/res_cache.h"
#include "res/res_wiring.h"
#include "res/scene_data.h"
#include "res/scene_data_loaded.h"
#include "res/wrap_res_cache.h"
#include "lbind/lbind.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::LightmapBehaviour;
using vorn::RendererRef;
using vorn::SceneData;

// Supplies hand-made SceneData and small object trees, so that the lighting can be tested without
// files or packages.
class LightmapTest : public ResCacheFixture {
 protected:
  kiln::Texture2D& Texture(const std::string& name) { return engine.CreateObject<kiln::Texture2D>(name, 2, 2); }
  // The two texture lists are matched by position and may differ in length; a lightmap with no
  // mask at its position gets none.
  SceneData& Data(std::vector<kiln::Texture2D*> colours, std::vector<kiln::Texture2D*> masks,
                  std::vector<RendererRef> refs) {
    SceneData& d = engine.CreateObject<SceneData>("lighting");
    for (auto* t : colours) d.LightmapColors.emplace_back(t);
    for (auto* t : masks) d.ShadowMasks.emplace_back(t);
    d.RendererRefs = std::move(refs);
    return d;
  }
  // root > a, b, group > c, group > d (inactive), each with a mesh renderer.
  kiln::GameObject& Hierarchy(const std::string& rootName = "root") {
    auto& root = engine.CreateGameObject(rootName);
    auto add = [&](const std::string& name, kiln::Transform& parent) -> kiln::GameObject& {
      auto& go = engine.CreateGameObject(name);
      go.transform().SetParent(&parent);
      // The key is the root's name plus the object's own name, not its path in the tree: "group/c"
      // is stored as "root/c".
      renderers[rootName + "/" + name] = &go.AddComponent<kiln::MeshRenderer>();
      return go;
    };
    // The order counts: the renderers are numbered a 0, b 1, c 2 and d 3, and the RendererIndex
    // values in the tests rely on that.
    add("a", root.transform());
    add("b", root.transform());
    auto& group = engine.CreateGameObject("group");
    group.transform().SetParent(&root.transform());
    add("c", group.transform());
    add("d", group.transform()).SetActive(false);
    return root;
  }
  kiln::LightmapSettings& Lightmaps() { return kiln::LightmapSettings::Of(engine); }

  // The components belong to the trees, so these pointers are dead once their root is destroyed;
  // clear the map before building the next tree under the same names.
  std::map<std::string, kiln::MeshRenderer*> renderers;
};

// The scale and offset differ from a renderer's initial (1, 1, 0, 0), so a test can tell whether a
// reference was applied.
RendererRef Ref(int index, int lightmap, std::string name = "", std::string path = "", float scale = 0.5f) {
  RendererRef r;
  r.RendererIndex = index;
  r.LightmapIndex = lightmap;
  r.LightmapOffsetScale = {scale, scale, 0.25f, 0.75f};
  r.RendererName = std::move(name);
  r.RendererPath = std::move(path);
  return r;
}

TEST_F(LightmapTest, ReferencesFindTheirRenderersByPathNameOrIndex) {
  struct Row {
    const char* what;
    std::vector<RendererRef> refs;
    std::map<std::string, int> expected;  // renderer -> lightmap index; the rest stay at -1
  };
  // One way of finding renderers serves the whole list. As soon as a path is present, the
  // reference that has only the name "b" is skipped. As soon as a name is present, the nameless
  // Ref(0, 0) does not fall back to its index, which would have lit "a".
  const std::vector<Row> rows = {
      {"by index, one past the end skipped", {Ref(0, 0), Ref(1, 1), Ref(9, 0)}, {{"a", 0}, {"b", 1}}},
      {"inactive renderers count in the order", {Ref(3, 1)}, {{"d", 1}}},
      {"by name: a later duplicate wins, a nameless one is skipped, not the end",
       {Ref(0, 1, "b"), Ref(0, 0), Ref(0, 0, "c"), Ref(0, 0, "b")},
       {{"b", 0}, {"c", 0}}},
      {"by path: empty paths and paths that lead nowhere are skipped",
       {Ref(0, 0, "b"), Ref(0, 1, "", "a"), Ref(0, 0, "", "group/d"), Ref(0, 1, "", "../a"), Ref(0, 1, "", "nope")},
       {{"a", 1}, {"d", 0}}},
      {"a lightmap index of -1 leaves the renderer", {Ref(0, -1), Ref(1, 0)}, {{"b", 0}}},
      {"a lightmap the asset does not hold leaves the renderer", {Ref(0, 2), Ref(1, -7)}, {}},
      {"no references", {}, {}},
  };
  kiln::Texture2D& t0 = Texture("t0");
  kiln::Texture2D& t1 = Texture("t1");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    renderers.clear();
    // The list outlives each row's tree. The expected numbers are indices into the row's own two
    // textures, and they match the scene's indices only if the list starts out empty.
    Lightmaps().lightmaps.clear();
    auto& root = Hierarchy();
    auto& behaviour = root.AddComponent<LightmapBehaviour>();
    behaviour.SetupLightmap(&Data({&t0, &t1}, {}, row.refs));
    // Four, because the inactive "d" is collected as well.
    ASSERT_EQ(behaviour.MeshRenderers.size(), 4u);
    for (auto& [path, renderer] : renderers) {
      const std::string name = path.substr(path.rfind('/') + 1);
      auto it = row.expected.find(name);
      // A skipped reference must leave both the index and the scale untouched; a changed scale
      // with an index of -1 would mean it was half applied.
      EXPECT_EQ(renderer->lightmapIndex, it == row.expected.end() ? -1 : it->second) << name;
      if (it != row.expected.end()) {
        EXPECT_EQ(renderer->lightmapScaleOffset, kiln::Vector4(0.5f, 0.5f, 0.25f, 0.75f)) << name;
      } else {
        EXPECT_EQ(renderer->lightmapScaleOffset, kiln::Vector4(1, 1, 0, 0)) << name;
      }
    }
    engine.DestroyImmediate(&root);
  }
}

TEST_F(LightmapTest, TheSceneTakesTheRenderSettingsLightmapsShadowMasksAndProbes) {
  kiln::Texture2D& t0 = Texture("t0");
  kiln::Texture2D& t1 = Texture("t1");
  kiln::Texture2D& t2 = Texture("t2");
  kiln::Texture2D& m0 = Texture("m0");
  // Three lightmaps against one shadow mask, so the second and third must end up without one.
  SceneData& d = Data({&t0, &t1, &t2}, {&m0}, {});
  d.Fog = true;
  d.FogMode = kiln::FogMode::Exponential;
  d.FogColor = {0.1f, 0.2f, 0.3f, 1};
  d.FogEndDistance = 90;
  d.AmbientMode = kiln::AmbientMode::Trilight;
  d.AmbientLight = {0.5f, 0.5f, 0.5f, 1};
  d.ReflectionIntensity = 0.25f;
  d.DefaultReflectionMode = kiln::DefaultReflectionMode::Custom;
  d.LightProbes.emplace();
  d.LightProbes->probes.push_back({{1, 2, 3}, {}});
  // Set to another mode beforehand, so that the NonDirectional expected below can only come from
  // the setup.
  Lightmaps().lightmapsMode = kiln::LightmapsMode::CombinedDirectional;

  auto& root = Hierarchy();
  root.AddComponent<LightmapBehaviour>().SetupLightmap(&d);
  const auto& settings = kiln::RenderSettings::Of(engine);
  EXPECT_TRUE(settings.fog);
  EXPECT_EQ(settings.fogMode, kiln::FogMode::Exponential);
  EXPECT_EQ(settings.fogColor, kiln::Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(settings.fogEndDistance, 90);
  EXPECT_EQ(settings.ambientMode, kiln::AmbientMode::Trilight);
  EXPECT_EQ(settings.ambientLight(), kiln::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(settings.reflectionIntensity, 0.25f);
  EXPECT_EQ(settings.defaultReflectionMode, kiln::DefaultReflectionMode::Custom);
  ASSERT_EQ(Lightmaps().lightmaps.size(), 3u);
  EXPECT_EQ(Lightmaps().lightmapsMode, kiln::LightmapsMode::NonDirectional);
  EXPECT_EQ(Lightmaps().lightmaps[0].shadowMask.get(), &m0);
  EXPECT_FALSE(Lightmaps().lightmaps[1].shadowMask) << "shadow masks shorter than the lightmaps";
  EXPECT_FALSE(Lightmaps().lightmaps[2].shadowMask);
  ASSERT_TRUE(Lightmaps().lightProbes());
  EXPECT_EQ(Lightmaps().lightProbes()->probes.size(), 1u);
  EXPECT_TRUE(vorn::ResCache::IsSceneUseShadowmask());

  // Clearing takes the probes and the shadow mask flag along with the lightmaps. The same
  // behaviour is then set up again with data that has no mask, to show that the flag follows the
  // new data.
  vorn::ResCache::ClearLightmaps();
  EXPECT_TRUE(Lightmaps().lightmaps.empty());
  EXPECT_FALSE(Lightmaps().lightProbes());
  EXPECT_FALSE(vorn::ResCache::IsSceneUseShadowmask());
  root.GetComponent<LightmapBehaviour>()->SetupLightmap(&Data({&t0}, {}, {}));
  EXPECT_FALSE(vorn::ResCache::IsSceneUseShadowmask()) << "no shadow mask given";
}

TEST_F(LightmapTest, TwoBehavioursShareTheScenesListWithoutBreakingEachOther) {
  kiln::Texture2D& t1 = Texture("t1");
  kiln::Texture2D& t2 = Texture("t2");
  kiln::Texture2D& t3 = Texture("t3");
  auto& first = Hierarchy("first");
  auto& second = Hierarchy("second");
  auto& a = first.AddComponent<LightmapBehaviour>();
  a.SetupLightmap(&Data({&t1, &t2}, {}, {Ref(0, 1), Ref(1, 0)}));
  auto& b = second.AddComponent<LightmapBehaviour>();
  // References count within their own data, so they have to be translated. With t1 and t2 already
  // at 0 and 1, t3 becomes entry 2: Ref(0, 0) turns into scene index 2, and Ref(1, 1), which means
  // t1, into 0.
  b.SetupLightmap(&Data({&t3, &t1}, {}, {Ref(0, 0), Ref(1, 1)}));

  const auto& list = Lightmaps().lightmaps;
  ASSERT_EQ(list.size(), 3u) << "t1 is shared, t3 is added";
  // Compares textures, not indices, so the checks hold wherever an entry stands in the list. An
  // index still at -1 makes at() throw.
  auto colourOf = [&](kiln::MeshRenderer* r) { return list.at(r->lightmapIndex).lightmapColor.get(); };
  EXPECT_EQ(colourOf(renderers["first/a"]), &t2) << "the first behaviour's renderers still see their maps";
  EXPECT_EQ(colourOf(renderers["first/b"]), &t1);
  EXPECT_EQ(colourOf(renderers["second/a"]), &t3);
  EXPECT_EQ(colourOf(renderers["second/b"]), &t1);

  // The textures are recognised as already listed; otherwise each repeated setup would lengthen
  // the list by two.
  a.SetupLightmap(&Data({&t1, &t2}, {}, {Ref(0, 1)}));
  EXPECT_EQ(list.size(), 3u) << "setting the same maps up again adds nothing";
}

TEST_F(LightmapTest, LightBakingAndProbes) {
  auto& light = engine.CreateGameObject("sun").AddComponent<kiln::Light>();
  vorn::ResCache::SetLightBaking(&light);
  EXPECT_EQ(light.bakingOutput.probeOcclusionLightIndex, 0);
  EXPECT_EQ(light.bakingOutput.occlusionMaskChannel, 0);
  EXPECT_EQ(light.bakingOutput.lightmapBakeType, kiln::LightmapBakeType::Mixed);
  EXPECT_EQ(light.bakingOutput.mixedLightingMode, kiln::MixedLightingMode::Shadowmask);
  EXPECT_TRUE(light.bakingOutput.isBaked);
  // A null light is ignored, so this call only has to return.
  vorn::ResCache::SetLightBaking(nullptr);

  kiln::LightProbes probes;
  probes.probes.push_back({{0, 1, 0}, {}});
  vorn::ResCache::SetLightProbes(&probes);
  ASSERT_TRUE(Lightmaps().lightProbes());
  // For probes null is a meaningful value: it removes the ones set before.
  vorn::ResCache::SetLightProbes(nullptr);
  EXPECT_FALSE(Lightmaps().lightProbes());
}

// A lighting file decoded as the packages decode it, with the package's
// textures "assets/lm/a.png" and "assets/lm/mask.png".
class SceneDataFiles : public LightmapTest {
 protected:
  // Returns the decoded object, or the decoder's message when it produced none. The bytes are
  // viewed in place, not copied, so the text has to live until decoding is done.
  kiln::Expected<SceneData*> Decode(const std::string& text) {
    kiln::Texture2D& a = Texture("a");
    kiln::Texture2D& mask = Texture("mask");
    kiln::AssetSource source;
    source.name = "assets/lm/lighting.json";
    source.type = "SceneData";
    source.bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Stands in for the package: it knows two textures by their full names and answers null for
    // any other name or type, which is how the rows with a missing lightmap come to fail.
    source.lookup = [&](std::string_view name, std::string_view type) -> kiln::Object* {
      if (type != "Texture2D") return nullptr;
      if (name == "assets/lm/a.png") return &a;
      if (name == "assets/lm/mask.png") return &mask;
      return nullptr;
    };
    std::string error;
    auto objects = kiln::Decoders(engine).Decode(engine, source, error);
    if (objects.empty()) return kiln::Failure{error};
    return dynamic_cast<SceneData*>(objects[0]);
  }
};

TEST_F(SceneDataFiles, AWellFormedFileGivesEveryField) {
  auto data = Decode(R"({"Fog": true, "FogMode": 3, "FogColor": [1, 0, 0], "AmbientIntensity": 0.5,
      "LightmapColors": ["assets/lm/a.png", "assets/lm/a.png"], "ShadowMasks": [null, "assets/lm/mask.png"],
      "LightProbes": [{"position": [1, 2, 3], "sh": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26]}],
      "RendererRefs": [{"RendererIndex": 2, "LightmapIndex": 1, "LightmapOffsetScale": [0.5, 0.5, 0, 0.5],
                        "RendererName": "wall", "RendererPath": "house/wall"}], "UseLoadScene": true})");
  ASSERT_TRUE(data) << data.error();
  SceneData& d = **data;
  EXPECT_TRUE(d.Fog);
  EXPECT_EQ(d.FogMode, kiln::FogMode::ExponentialSquared);
  // The file gives three numbers for the colour, and the fourth, alpha, is then 0 and not 1.
  EXPECT_EQ(d.FogColor, kiln::Color(1, 0, 0, 0));
  EXPECT_EQ(d.AmbientIntensity, 0.5f);
  EXPECT_EQ(d.AmbientMode, kiln::AmbientMode::Flat) << "the default";
  EXPECT_EQ(d.LightmapColors.size(), 2u);
  ASSERT_EQ(d.ShadowMasks.size(), 2u);
  // A null in the file keeps its place as an empty entry, so the mask after it still lines up with
  // the second lightmap.
  EXPECT_FALSE(d.ShadowMasks[0]);
  ASSERT_TRUE(d.LightProbes);
  // The 27 coefficients are stored channel by channel, nine to each: channel 2, coefficient 8 is
  // number 2 * 9 + 8 = 26, the last in the file.
  EXPECT_EQ(d.LightProbes->probes[0].sh(2, 8), 26);
  ASSERT_EQ(d.RendererRefs.size(), 1u);
  EXPECT_EQ(d.RendererRefs[0].RendererPath, "house/wall");
  EXPECT_EQ(d.RendererRefs[0].LightmapOffsetScale, kiln::Vector4(0.5f, 0.5f, 0, 0.5f));
  EXPECT_TRUE(d.UseLoadScene);
  d.Release();
  EXPECT_TRUE(d.LightmapColors.empty() && d.ShadowMasks.empty() && d.RendererRefs.empty() && !d.LightProbes);
  EXPECT_TRUE(Decode("{}")) << "every field may be left out";
}

TEST_F(SceneDataFiles, HostileFilesAreRefusedWhole) {
  // The brackets are balanced, so the text is well-formed JSON and has to be refused for its
  // depth.
  std::string deep(700, '[');
  deep += std::string(700, ']');
  nlohmann::json tooMany = {{"RendererRefs", nlohmann::json::array()}};
  // The "<=" is deliberate: it adds one reference more than the limit allows.
  for (size_t i = 0; i <= SceneData::kMaxRendererRefs; ++i) tooMany["RendererRefs"].push_back(nlohmann::json::object());
  // Each entry names a texture that exists, and repeats are allowed, so the number of entries is
  // the only reason to refuse this file.
  nlohmann::json tooManyMaps = {{"LightmapColors", std::vector<std::string>(SceneData::kMaxLightmaps + 1, "assets/lm/a.png")}};
  // Each row breaks a single rule. The row with a NUL passes its length of 14, since the string
  // would otherwise stop at the NUL and be merely cut short; the probe row has 26 coefficients,
  // one fewer than needed.
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"garbage", "\x01\x02not json"},
      {"empty file", ""},
      {"NUL inside", std::string("{\"Fog\": tr\0ue}", 14)},
      {"not an object", "[1, 2]"},
      {"nested too deep", deep},
      {"flag of the wrong kind", R"({"Fog": "yes"})"},
      {"unknown fog mode", R"({"FogMode": 99})"},
      {"unknown ambient mode", R"({"AmbientMode": 2})"},
      {"mode as a fraction", R"({"FogMode": 1.5})"},
      {"colour with five numbers", R"({"FogColor": [1, 1, 1, 1, 1]})"},
      {"colour of text", R"({"FogColor": ["red"]})"},
      {"missing lightmap", R"({"LightmapColors": ["assets/lm/gone.png"]})"},
      {"lightmap named by a number", R"({"LightmapColors": [5]})"},
      {"lightmap that escapes the package", R"({"LightmapColors": ["../../etc/passwd"]})"},
      {"shadow mask of an object", R"({"ShadowMasks": [{}]})"},
      {"probe with 26 coefficients", R"({"LightProbes": [{"sh": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}]})"},
      {"reference that is not an object", R"({"RendererRefs": [3]})"},
      {"index past 32 bits", R"({"RendererRefs": [{"LightmapIndex": 99999999999}]})"},
      {"index as a fraction", R"({"RendererRefs": [{"RendererIndex": 0.5}]})"},
      {"name of the wrong kind", R"({"RendererRefs": [{"RendererName": 7}]})"},
      {"more references than allowed", tooMany.dump()},
      {"more lightmaps than allowed", tooManyMaps.dump()},
  };
  for (const auto& [what, text] : rows) {
    SCOPED_TRACE(what);
    // Counted before and after, because a file may fail after its object has been made; that
    // object must be gone again when the decoder reports the failure.
    const size_t before = engine.FindObjectsOfType<SceneData>(true).size();
    auto data = Decode(text);
    EXPECT_FALSE(data);
    if (!data) {
      EXPECT_FALSE(data.error().empty());
    }
    EXPECT_EQ(engine.FindObjectsOfType<SceneData>(true).size(), before) << "nothing left behind";
  }
}

// Through the resource cache, from a real package.
class SceneDataPackages : public LightmapTest {
 protected:
  // The sources have to be written before BuildPackages packs them. package.json gives the two
  // JSON files the type SceneData, without which nothing marks them as lighting.
  SceneDataPackages() {
    dir.Write("src/ui/lm/a.png", packages_fixture::Png(engine, 2, 2));
    dir.Write("src/ui/lm/mask.png", packages_fixture::Png(engine, 2, 2));
    // Textures are named by their full "assets/..." names inside the file, whereas callers of
    // ResCache leave that prefix out.
    dir.Write("src/ui/lm/lighting.json", R"({"Fog": true, "LightmapColors": ["assets/ui/lm/a.png"],
        "ShadowMasks": ["assets/ui/lm/mask.png"], "RendererRefs": [{"RendererName": "b", "LightmapIndex": 0}]})");
    // Valid JSON with an unknown fog mode, so the file is found and the failure comes from
    // decoding it.
    dir.Write("src/ui/lm/broken.json", R"({"FogMode": 42})");
    dir.Write("src/ui/lm/package.json",
              R"({"assets": {"lighting.json": {"type": "SceneData"}, "broken.json": {"type": "SceneData"}}})");
    BuildPackages();
  }
};

TEST_F(SceneDataPackages, TheObjectKeepsThePackageWhileItLives) {
  auto& root = Hierarchy();
  vorn::ResCache::SetSceneData(&root, "ui/lm/lighting.json");
  auto* behaviour = root.GetComponent<LightmapBehaviour>();
  ASSERT_TRUE(behaviour) << "added when missing";
  EXPECT_EQ(renderers["root/b"]->lightmapIndex, 0);
  EXPECT_TRUE(kiln::RenderSettings::Of(engine).fog);
  EXPECT_TRUE(vorn::ResCache::IsSceneUseShadowmask());
  auto loader = Asset("ui/lm/lighting.json", typeid(SceneData));
  ASSERT_TRUE(loader);
  // The single reference is the one taken for the object; looking the loader up here adds none.
  EXPECT_EQ(loader->RefCount(), 1);

  // A second call for the same object reuses its behaviour, and the texture is already in the
  // scene's list, so neither number grows.
  vorn::ResCache::SetSceneData(&root, "ui/lm/lighting.json");
  EXPECT_EQ(root.GetComponents<LightmapBehaviour>().size(), 1u) << "the same behaviour again";
  EXPECT_EQ(Lightmaps().lightmaps.size(), 1u);

  engine.DestroyImmediate(&root);
  EXPECT_EQ(loader->RefCount(), 0) << "given back with the object";
}

TEST_F(SceneDataPackages, FailuresLeaveTheObjectAlone) {
  auto& root = Hierarchy();
  // These fail at different stages: one file does not decode, others are not there, and the last
  // exists but is a texture.
  for (const char* path : {"ui/lm/broken.json", "ui/lm/none.json", "", "ui/missing/x.json", "ui/lm/a.png"}) {
    SCOPED_TRACE(path);
    vorn::ResCache::SetSceneData(&root, path);
    EXPECT_FALSE(root.GetComponent<LightmapBehaviour>());
    // Some paths have no loader at all. Where there is one, its count must be back at 0, or a
    // failed load would keep the package in memory.
    if (auto loader = Asset(path, typeid(SceneData))) {
      EXPECT_EQ(loader->RefCount(), 0);
    }
  }
  // Here the data itself is good and only the object is missing, so the reference taken for
  // loading has to be given back.
  vorn::ResCache::SetSceneData(nullptr, "ui/lm/lighting.json");
  EXPECT_EQ(Asset("ui/lm/lighting.json", typeid(SceneData))->RefCount(), 0) << "no target: released";
  EXPECT_TRUE(Lightmaps().lightmaps.empty());
}

TEST_F(SceneDataPackages, ScriptsSetAndClearTheLighting) {
  auto& root = Hierarchy();
  auto& sun = engine.CreateGameObject("sun").AddComponent<kiln::Light>();
  lbind::State lua;
  vorn::RegisterResCache(lua);
  lua.SetGlobal("root", &root);
  lua.SetGlobal("sun", &sun);
  // A failed assert in the script makes DoString return false, so this one check covers them all.
  // The nil in the last call arrives as a null object.
  ASSERT_TRUE(lua.DoString(R"(
    ResCache.SetSceneData(root, "ui/lm/lighting.json")
    assert(ResCache.IsSceneUseShadowmask())
    ResCache.SetLightBaking(sun)
    ResCache.ClearLightmaps()
    assert(not ResCache.IsSceneUseShadowmask())
    ResCache.SetSceneData(nil, "ui/lm/lighting.json")
  )", "=test"));
  EXPECT_TRUE(sun.bakingOutput.isBaked);
  // ClearLightmaps empties the scene's list but does not visit the renderers, so "b" keeps the
  // index it was given.
  EXPECT_EQ(renderers["root/b"]->lightmapIndex, 0);
}

}  // namespace
}  // namespace vorn_test
