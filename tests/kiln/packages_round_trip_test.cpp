/*
 * Builds real packages on disk and checks that what is loaded from them equals what was written.
 * Fixture writes the source files and runs the package builder; each test then opens the results
 * it needs by name and loads assets through AssetBundle. The expected numbers and names come from
 * the sources in Fixture's constructor, so a change there has to be matched here. The tests also
 * cover object identity, meaning when two loads give the same object, and how long objects live
 * once their package is unloaded.
 */
#include "kiln/packages/asset_bundle.h"

#include <gtest/gtest.h>

#include "kiln/assets/asset_types.h"
#include "kiln/assets/object_template.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "packages_fixture.h"
#include "packages_test_support.h"

namespace {
using namespace kiln;
using packages_fixture::Fixture;
using packages_fixture::Spinner;

// Member order matters: `fx` encodes its pictures with `engine`, so `engine` must be declared
// first. Spinner is registered after the packages are built but before a test loads anything,
// which is when templates and scenes need the type.
class PackagesRoundTrip : public ::testing::Test {
 protected:
  PackagesRoundTrip() { packages_fixture::RegisterSpinner(engine); }
  Engine engine;
  Fixture fx{engine};
};

TEST_F(PackagesRoundTrip, TexturesKeepTheirPixelsAndSprites) {
  AssetBundle* icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  ASSERT_NE(icons, nullptr);
  auto* sheet = icons->LoadAsset<Texture2D>("assets/ui/icons/sheet.png");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->width(), 8);
  EXPECT_EQ(sheet->height(), 8);
  // The fixture stores x in red and y in green, so a flipped picture would show: with 8 rows, row
  // 5 would read green 2 instead of 5.
  EXPECT_EQ(sheet->GetPixel32(3, 5), (Color32{3, 5, 7, 255}));
  EXPECT_EQ(sheet->name(), "sheet");
  // The same object until the package is unloaded; short names match too.
  EXPECT_EQ(icons->LoadAsset("SHEET", typeid(Texture2D)), sheet);

  // The sprites come in the order of package.json, "left" and then "right", so index 1 is the one
  // whose rect starts at x = 4.
  auto sprites = icons->LoadAssetWithSubAssets("assets/ui/icons/sheet.png", typeid(Sprite));
  ASSERT_EQ(sprites.size(), 2u);
  auto* right = dynamic_cast<Sprite*>(sprites[1]);
  EXPECT_EQ(right->name(), "right");
  EXPECT_EQ(right->texture(), sheet);
  EXPECT_EQ(right->rect().x, 4);
  // One short name can stand for several objects; the requested type decides, and among sprites
  // the first one is returned.
  EXPECT_EQ(icons->LoadAsset<Sprite>("sheet"), sprites[0]);
  // Wrong type: nothing, not the texture.
  EXPECT_EQ(icons->LoadAsset("sheet", typeid(Material)), nullptr);
}

TEST_F(PackagesRoundTrip, MaterialResolvesShaderAndTextureFromItsDependency) {
  // The shader and the texture of the material live in this package, so it is opened before the
  // material is loaded. Opening ui/icons does not itself require it, as other tests here show.
  AssetBundle* common = AssetBundle::LoadFromFile(engine, fx.Package("common.bytes"));
  AssetBundle* icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  ASSERT_TRUE(common && icons);
  auto* m = icons->LoadAsset<Material>("button");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->shader(), nullptr);
  EXPECT_EQ(m->shader()->name(), "Custom/Glow");
  EXPECT_EQ(Shader::Find(engine, "Custom/Glow"), m->shader());
  // The material's own queue wins over the 3100 that its shader declares.
  EXPECT_EQ(m->renderQueue(), 3200);
  EXPECT_FLOAT_EQ(m->GetFloat("_Power"), 2.5f);
  EXPECT_FLOAT_EQ(m->GetFloat(Shader::PropertyToID(engine, "_Power")), 2.5f);
  EXPECT_FLOAT_EQ(m->color().g, 0.5f);
  EXPECT_TRUE(m->IsKeywordEnabled("GLOW_ON"));
  // Compares pointers: the material must share the texture that the other package hands out, not
  // hold a second copy.
  EXPECT_EQ(m->mainTexture(), common->LoadAsset<Texture2D>("assets/common/base.png"));

  // The copy has its own floats and keywords, so changing them must leave the original alone, but
  // it still points to the same texture.
  Material& copy = engine.CreateObject<Material>("copy", *m);
  copy.SetFloat("_Power", 9);
  copy.DisableKeyword("GLOW_ON");
  EXPECT_NE(copy.GetInstanceID(), m->GetInstanceID());
  EXPECT_FLOAT_EQ(m->GetFloat("_Power"), 2.5f);
  EXPECT_TRUE(m->IsKeywordEnabled("GLOW_ON"));
  EXPECT_EQ(copy.mainTexture(), m->mainTexture());
}

TEST_F(PackagesRoundTrip, TemplatesInstantiateAsDeepCopies) {
  AssetBundle* icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  ASSERT_NE(icons, nullptr);
  auto* prototype = icons->LoadAsset<GameObject>("assets/ui/icons/panel.prefab");
  ASSERT_NE(prototype, nullptr);
  EXPECT_TRUE(IsTemplatePrototype(*prototype));
  EXPECT_FALSE(prototype->activeInHierarchy());
  // The search is told to include inactive objects, since the prototype and its "icon" child are
  // both inactive.
  auto* proto_spinner = prototype->GetComponentInChildren<Spinner>(true);
  ASSERT_NE(proto_spinner, nullptr);
  EXPECT_EQ(proto_spinner->awakes, 0) << "a prototype's behaviours never wake";
  // The "$asset" reference in the template must resolve to the very object that a direct load
  // returns.
  EXPECT_EQ(proto_spinner->texture.get(), icons->LoadAsset<Texture2D>("sheet"));

  GameObject& a = Instantiate(*prototype);
  GameObject& b = Instantiate(*prototype);
  EXPECT_EQ(a.name(), "panel(Clone)");
  EXPECT_EQ(a.layer(), 5);
  EXPECT_TRUE(a.activeInHierarchy());
  Transform* icon = a.transform().Find("icon");
  ASSERT_NE(icon, nullptr);
  // The root becomes active when instantiated, but a child saved as inactive keeps that state.
  EXPECT_FALSE(icon->gameObject().activeSelf());
  EXPECT_EQ(icon->localPosition(), (Vector3{1, 2, 3}));
  auto* sa = icon->gameObject().GetComponent<Spinner>();
  auto* sb = b.transform().Find("icon")->gameObject().GetComponent<Spinner>();
  ASSERT_TRUE(sa && sb);
  EXPECT_NE(sa, sb);
  EXPECT_FLOAT_EQ(sa->speed, 4.5f);
  // Changes one copy only; its sibling and the prototype must both still hold the 4.5 from the
  // file.
  sa->speed = 1;
  EXPECT_FLOAT_EQ(sb->speed, 4.5f);
  EXPECT_FLOAT_EQ(proto_spinner->speed, 4.5f);

  // A copy of a live copy carries the changed property.
  GameObject& c = Instantiate(icon->gameObject(), &b.transform());
  EXPECT_FLOAT_EQ(c.GetComponent<Spinner>()->speed, 1.0f);
  EXPECT_EQ(c.transform().parent(), &b.transform());
}

TEST_F(PackagesRoundTrip, OtherAssetKindsLoad) {
  AssetBundle* icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  ASSERT_NE(icons, nullptr);
  auto* clip = icons->LoadAsset<AudioClip>("click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  // 11025 samples at 22050 per second last 0.5 seconds. Samples are counted per channel; counting
  // both channels together would give 1.0.
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  auto* notes = icons->LoadAsset<TextAsset>("notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->text(), "hello");

  auto names = icons->GetAllAssetNames();
  // The five are sheet.png, button.mat, panel.prefab, click.wav and notes.txt. The package.json
  // holds settings and is not an asset, and sprites are not listed as names.
  EXPECT_EQ(names.size(), 5u);
  EXPECT_NE(std::find(names.begin(), names.end(), "assets/ui/icons/button.mat"), names.end());
  EXPECT_EQ(icons->LoadAllAssets(typeid(Texture2D)).size(), 1u);
  EXPECT_EQ(icons->LoadAllAssets(typeid(Sprite)).size(), 2u);
}

TEST_F(PackagesRoundTrip, UnloadKeepsOrDestroysLoadedObjects) {
  AssetBundle* icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  // A Ref turns false once its object is destroyed, so it can be tested after an unload where a
  // raw pointer could not.
  Ref<Texture2D> kept = icons->LoadAsset<Texture2D>("sheet");
  icons->Unload(false);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles(engine).empty());

  icons = AssetBundle::LoadFromFile(engine, fx.Package("ui/icons.bytes"));
  ASSERT_NE(icons, nullptr) << "a closed package opens again";
  Ref<Texture2D> texture = icons->LoadAsset<Texture2D>("sheet");
  Ref<GameObject> prototype = icons->LoadAsset<GameObject>("panel");
  // The reopened package decodes the picture afresh and does not pick up the object that outlived
  // the first unload.
  EXPECT_NE(texture.get(), kept.get());
  Ref<AssetBundle> ref = icons;
  icons->Unload(true);
  EXPECT_FALSE(texture);
  EXPECT_FALSE(prototype);
  EXPECT_FALSE(ref);
}

TEST_F(PackagesRoundTrip, ManifestListsDirectAndAllDependencies) {
  // The package holding the manifest is named after the build target passed to Build and has no
  // .bytes ending.
  AssetBundle* bundle = AssetBundle::LoadFromFile(engine, fx.Package("Android"));
  ASSERT_NE(bundle, nullptr);
  auto* manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  auto all = manifest->GetAllAssetBundles();
  EXPECT_EQ(all, (std::vector<std::string>{"common.bytes", "lazy.bytes", "scenes.bytes", "ui/icons.bytes"}));
  // Direct and full dependencies agree here because common.bytes depends on nothing itself.
  EXPECT_EQ(manifest->GetDirectDependencies("ui/icons.bytes"), std::vector<std::string>{"common.bytes"});
  EXPECT_EQ(manifest->GetAllDependencies("ui/icons.bytes"), std::vector<std::string>{"common.bytes"});
  EXPECT_TRUE(manifest->GetDirectDependencies("common.bytes").empty());
  // An unknown name gives an empty list and not an error.
  EXPECT_TRUE(manifest->GetAllDependencies("unknown.bytes").empty());
  for (const auto& p : fx.result.packages) {
    // The manifest's own package is among the build results but not in the manifest, so it has no
    // hash to compare.
    if (p.name != "Android") {
      EXPECT_EQ(manifest->GetAssetBundleHash(p.name), p.md5);
    }
  }
}

TEST_F(PackagesRoundTrip, ScenesLoadThroughTheSceneManager) {
  EXPECT_FALSE(engine.scenes().CanLoad("level1"));
  AssetBundle* scenes = AssetBundle::LoadFromFile(engine, fx.Package("scenes.bytes"));
  ASSERT_NE(scenes, nullptr);
  EXPECT_TRUE(scenes->isStreamedSceneAssetBundle());
  EXPECT_EQ(scenes->GetAllScenePaths(), std::vector<std::string>{"assets/scenes/level1.scene"});

  engine.scenes().LoadScene("level1");
  engine.step(0.02);
  Scene& active = engine.scenes().GetActiveScene();
  EXPECT_EQ(active.name(), "level1");
  ASSERT_EQ(active.rootCount(), 2);
  auto* ground = engine.Find("ground");
  ASSERT_NE(ground, nullptr);
  // In a loaded scene the behaviour wakes once, unlike in a template prototype, where it stays at
  // 0.
  EXPECT_EQ(ground->GetComponent<Spinner>()->awakes, 1);

  // Uses the full path where the load above used the short name. Additive mode keeps the first
  // scene, which makes two once the step has finished the load.
  auto op = engine.scenes().LoadSceneAsync("assets/scenes/level1.scene", LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  engine.step(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.scenes().sceneCount(), 2);

  scenes->Unload(false);
  EXPECT_FALSE(engine.scenes().CanLoad("level1")) << "scenes go with their package";
}

}  // namespace
