/*
 * Checks how a sprite atlas picks or makes materials, and how a component holding several atlases
 * resolves sprite names across them. Materials are either authored ones handed back as they are,
 * or ones made from the base material and cached per combination of option, z offset and z write.
 * The later tests cover applying a sprite to a renderer, the lifetime of made materials, and
 * reading atlas data from JSON, where a malformed value must leave the earlier atlases in place.
 */
#include "res/sprite_atlas.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/rendering.h"

namespace vorn_test {
namespace {

using vorn::SpriteAtlas;

// Gives each test its own engine, so objects and shaders made by one test do not reach the next.
class SpriteAtlasTest : public ::testing::Test {
 protected:
  // The shaders are registered before any material exists: MakeMaterial looks up "Sprites/Base",
  // and the made materials are compared with the other three by lookup.
  SpriteAtlasTest() {
    engine.MakeCurrent();
    auto& shaders = kiln::Shaders(engine);
    shaders.AddBuiltin(std::string(SpriteAtlas::kAlphaTestShader));
    shaders.AddBuiltin(std::string(SpriteAtlas::kGeometryShader));
    shaders.AddBuiltin(std::string(SpriteAtlas::kWorldSpriteShader));
    shaders.AddBuiltin("Sprites/Base");
  }
  kiln::Sprite& MakeSprite(const std::string& name) { return engine.CreateObject<kiln::Sprite>(name); }
  kiln::Material& MakeMaterial(const std::string& name) {
    return engine.CreateObject<kiln::Material>(name, kiln::Shader::Find(engine, "Sprites/Base"));
  }
  // A clip or z-off material left out stays null, which is how the tests reach the fallback to the
  // base material.
  SpriteAtlas Atlas(std::vector<kiln::Ref<kiln::Sprite>> sprites, kiln::Material* base,
                    kiln::Material* clip = nullptr, kiln::Material* zoff = nullptr) {
    SpriteAtlas atlas;
    atlas.material = base;
    atlas.clipMaterial = clip;
    atlas.zOffMaterial = zoff;
    atlas.SetSprites(std::move(sprites));
    return atlas;
  }
  // Keeps an absent property apart from one set to 0. Option 3 without z write must hold 0, while
  // option 5 must not have the property at all.
  static std::optional<float> Float(const kiln::Material& m, const char* name) {
    if (!m.HasProperty(name)) return std::nullopt;
    return m.GetFloat(name);
  }

  kiln::Engine engine;
};

TEST_F(SpriteAtlasTest, MaterialsPerOptionZOffsetAndZWrite) {
  auto& base = MakeMaterial("base");
  auto& clip = MakeMaterial("clip");
  auto& zoff_authored = MakeMaterial("zoff");
  SpriteAtlas authored = Atlas({}, &base, &clip, &zoff_authored);
  SpriteAtlas bare = Atlas({}, &base);

  // One request with the material expected for it; an empty optional means the property must be
  // absent.
  struct Row {
    int option;
    bool zoff;
    bool zwrite;
    const char* shader;  // null: the material is an authored one, given as is
    int queue;
    std::optional<float> zwriteOp;
    std::optional<float> ztestOp;
  };
  // For options 3 and 4, z write sets _ZWriteOp to 1 or 0 and z offset moves _ZTestOp from 4 to 8,
  // so {3, true, false} gives 0 and 8. The option alone decides shader and queue.
  const std::vector<Row> rows = {
      {3, false, true, SpriteAtlas::kAlphaTestShader.data(), 2450, 1, 4},
      {3, false, false, SpriteAtlas::kAlphaTestShader.data(), 2450, 0, 4},
      {3, true, true, SpriteAtlas::kAlphaTestShader.data(), 2450, 1, 8},
      {3, true, false, SpriteAtlas::kAlphaTestShader.data(), 2450, 0, 8},
      {4, false, true, SpriteAtlas::kGeometryShader.data(), 2000, 1, 4},
      {4, true, false, SpriteAtlas::kGeometryShader.data(), 2000, 0, 8},
      {5, false, true, SpriteAtlas::kWorldSpriteShader.data(), 3000, std::nullopt, std::nullopt},
      {5, true, false, SpriteAtlas::kWorldSpriteShader.data(), 3000, std::nullopt, std::nullopt},
  };
  // Collects the materials so far to compare each new one with them. The two option 5 rows agree
  // in shader, queue and missing properties, yet must still be separate objects.
  std::vector<kiln::Material*> seen;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "option " << row.option << " zoff " << row.zoff << " zwrite " << row.zwrite);
    kiln::Material* made = authored.GetMaterial(row.option, row.zoff, row.zwrite);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &base);
    EXPECT_EQ(made->shader(), kiln::Shader::Find(engine, row.shader));
    EXPECT_EQ(made->renderQueue(), row.queue);
    EXPECT_EQ(Float(*made, "_ZWriteOp"), row.zwriteOp);
    EXPECT_EQ(Float(*made, "_ZTestOp"), row.ztestOp);
    EXPECT_EQ(authored.GetMaterial(row.option, row.zoff, row.zwrite), made);  // cached
    for (auto* other : seen) EXPECT_NE(other, made);  // one per option set
    seen.push_back(made);
  }
  // The base material is a source only.
  EXPECT_FALSE(base.HasProperty("_ZWriteOp"));

  struct Fallback {
    SpriteAtlas* atlas;
    int option;
    kiln::Material* expected;
  };
  // Option 1 gives the clip material and option 2 the z-off one, or the base where the atlas has
  // none. Options outside 1 to 5, here 0, 6 and -1, also give the base.
  const std::vector<Fallback> fallbacks = {
      {&authored, 1, &clip},  {&authored, 2, &zoff_authored}, {&bare, 1, &base}, {&bare, 2, &base},
      {&authored, 0, &base},  {&authored, 6, &base},          {&bare, -1, &base},
  };
  for (const auto& f : fallbacks) {
    SCOPED_TRACE(f.option);
    EXPECT_EQ(f.atlas->GetMaterial(f.option, false, true), f.expected);
  }
  // Without a base there is nothing to copy for option 3 and nothing to fall back on for option 1,
  // so both give null.
  SpriteAtlas none = Atlas({}, nullptr);
  EXPECT_EQ(none.GetMaterial(3, false, true), nullptr);
  EXPECT_EQ(none.GetMaterial(1, false, true), nullptr);
}

// Both atlases hold a sprite named "shared", and the one later in the list wins for the sprite and
// its material alike.
TEST_F(SpriteAtlasTest, NamesResolveToTheLastAtlasHoldingThem) {
  auto& base_a = MakeMaterial("a");
  auto& base_b = MakeMaterial("b");
  auto& a_only = MakeSprite("a_only");
  auto& shared_a = MakeSprite("shared");
  auto& shared_b = MakeSprite("shared");
  auto& multi = engine.CreateGameObject("atlas").AddComponent<vorn::MulSpriteAtlas>();
  std::vector<SpriteAtlas> atlases;
  // A missing sprite keeps its place and the name after it stays findable.
  atlases.push_back(Atlas({&a_only, nullptr, &shared_a}, &base_a));
  atlases.push_back(Atlas({&shared_b}, &base_b));
  multi.SetAtlases(std::move(atlases));

  EXPECT_EQ(multi.GetSprite("shared"), &shared_b);
  // Option 7 makes no material and returns the atlas's base, so the result tells which atlas was
  // chosen.
  EXPECT_EQ(multi.GetMaterial("shared", 7, false, false), &base_b);
  EXPECT_EQ(multi.GetSprite("a_only"), &a_only);
  EXPECT_EQ(multi.GetSprite("unknown"), nullptr);
  EXPECT_EQ(multi.GetMaterial("unknown", 3, false, false), nullptr);
}

TEST_F(SpriteAtlasTest, AnAtlasLookedUpAloneStillIndexesItsNamesForTheMultiAtlas) {
  auto& sprite = MakeSprite("icon");
  auto& multi = engine.CreateGameObject("atlas").AddComponent<vorn::MulSpriteAtlas>();
  std::vector<SpriteAtlas> atlases;
  atlases.push_back(Atlas({&sprite}, &MakeMaterial("m")));
  multi.SetAtlases(std::move(atlases));
  // The accessor gives read-only access, but the lookup needs a mutable atlas. The cast reaches
  // the element held by the component; asking a copy would leave the component's own atlas
  // untouched and prove nothing.
  auto& atlas = const_cast<SpriteAtlas&>(multi.atlases()[0]);
  // Must come before the lookup through the component: the test is about an atlas that has already
  // indexed its names when the component first needs them.
  ASSERT_EQ(atlas.GetSprite("icon"), &sprite);
  EXPECT_EQ(multi.GetSprite("icon"), &sprite);
}

TEST_F(SpriteAtlasTest, SetSpriteLeavesTheSortingOrderBelowTheBoundary) {
  auto& base = MakeMaterial("base");
  auto& sprite = MakeSprite("icon");
  auto& go = engine.CreateGameObject("atlas");
  auto& multi = go.AddComponent<vorn::MulSpriteAtlas>();
  std::vector<SpriteAtlas> atlases;
  atlases.push_back(Atlas({&sprite}, &base));
  multi.SetAtlases(std::move(atlases));
  auto& renderer = engine.CreateGameObject("r").AddComponent<kiln::SpriteRenderer>();
  // A starting value that differs from the other orders used, so an untouched order can be told
  // from a written one.
  renderer.sortingOrder = 5;

  struct Row {
    int sortingOrder;
    int expected;
  };
  // The boundary is -9999: at that value the renderer keeps its 5, while -9998 and above are
  // written. The -9999 row must run first, since the later rows replace the 5.
  for (const Row& row : {Row{-9999, 5}, Row{-9998, -9998}, Row{12, 12}}) {
    multi.SetSprite(renderer, "icon", 4, row.sortingOrder, false, true);
    EXPECT_EQ(renderer.sprite(), &sprite);
    EXPECT_EQ(renderer.sortingOrder, row.expected);
    ASSERT_NE(renderer.sharedMaterial(), nullptr);
    EXPECT_EQ(renderer.sharedMaterial()->renderQueue(), 2000);
  }
  // An unknown name clears both sprite and material instead of leaving the previous ones showing.
  multi.SetSprite(renderer, "unknown", 4, -10000, false, true);
  EXPECT_EQ(renderer.sprite(), nullptr);
  EXPECT_EQ(renderer.sharedMaterial(), nullptr);

  // Made materials go with the atlas.
  kiln::Ref<kiln::Material> made = multi.GetMaterial("icon", 3, false, true);
  // The reference tests false once its object is destroyed, so it must be seen true here for the
  // later check to mean anything.
  ASSERT_TRUE(made);
  // Destroys the object carrying the atlases, then runs one engine step before looking. The made
  // material must be gone, but the base, which the atlas only borrows, must live on.
  engine.DestroyImmediate(&go);
  engine.step(1.0 / 30);
  EXPECT_FALSE(made);
  EXPECT_TRUE(kiln::Ref<kiln::Material>(&base));
}

// Atlas data from templates: anything malformed is refused whole.
TEST_F(SpriteAtlasTest, HostileAtlasPropertiesAreRefused) {
  auto& base = MakeMaterial("base");
  auto& sprite = MakeSprite("icon");
  // Doubled braces are how fmt writes a literal brace; the result is {"$id": n}, with the instance
  // id as the reference.
  const std::string material = fmt::format(R"({{"$id": {}}})", base.GetInstanceID());
  const std::string icon = fmt::format(R"({{"$id": {}}})", sprite.GetInstanceID());
  auto& multi = engine.CreateGameObject("atlas").AddComponent<vorn::MulSpriteAtlas>();
  multi.ReadProperties(
      nlohmann::json::parse(fmt::format(R"({{"mAtlases": [{{"material": {}, "mSprites": [{}]}}]}})", material, icon)));
  // Sets the known good state that each refused read below must leave in place.
  ASSERT_EQ(multi.GetSprite("icon"), &sprite);

  // Each text is valid JSON and wrong only in shape or reference type. A parse error is not a
  // std::invalid_argument, so a syntax slip here would fail the test instead of passing as a
  // refusal.
  const std::vector<std::string> hostile = {
      "[]",
      R"({"mAtlases": "x"})",
      R"({"mAtlases": [1]})",
      R"({"mAtlases": [{"mSprites": "icon"}]})",
      // a material where a sprite belongs, and a sprite where a material does
      fmt::format(R"({{"mAtlases": [{{"mSprites": [{}]}}]}})", material),
      fmt::format(R"({{"mAtlases": [{{"material": {}}}]}})", icon),
      // a good atlas before a bad one is not kept either
      fmt::format(R"({{"mAtlases": [{{"mSprites": [{}]}}, 7]}})", icon),
  };
  for (const auto& text : hostile) {
    SCOPED_TRACE(text);
    EXPECT_THROW(multi.ReadProperties(nlohmann::json::parse(text)), std::invalid_argument);
    EXPECT_EQ(multi.GetSprite("icon"), &sprite);  // left as it was
  }
  // References to nothing are empty places, not failures.
  multi.ReadProperties(nlohmann::json::parse(R"({"mAtlases": [{"material": {"$id": 999999},
                                                               "mSprites": [{"$id": 999998}, null]}]})"));
  // This read was accepted, so it replaced the earlier atlas and its "icon", while the atlas with
  // only empty places still counts as one.
  EXPECT_EQ(multi.GetSprite("icon"), nullptr);
  EXPECT_EQ(multi.atlases().size(), 1u);
}

}  // namespace
}  // namespace vorn_test
