/*
 * Checks that wiring makes web pictures available to scripts and ties the loaders to the start-up
 * slots. WireWebManager registers for the engine that is current at that moment, and RegisterInto
 * later puts the APIs of the current engine into a Lua state. An engine must therefore be current
 * first, then comes the wiring, then the registration. Scripts set head pictures through
 * VornUtils, and the tests inspect the widgets afterwards.
 */
#include "res/res_wiring.h"

#include <gtest/gtest.h>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "core/wrap_vorn_utils.h"
#include "lbind/lbind.h"
#include "loader_fixture.h"
#include "res/abstract_loader.h"
#include "web_pictures_fixture.h"

namespace vorn_test {
namespace {

using HeadIcons = WebPicturesFixture;

TEST_F(HeadIcons, ScriptsDrawThemAsRgbaThroughVornUtils) {
  vorn::WireWebManager();
  lbind::State lua;
  // With VornUtils registered first, RegisterInto has to add the head picture helpers to a table
  // that already exists.
  vorn::RegisterVornUtils(lua);
  vorn::ScriptApis::Instance().RegisterInto(lua);
  WritePng("head.png", 4, 2, {1, 2, 3, 100});
  auto& sprite = MakeSprite();
  auto& widget = MakeTexture();
  lua.SetGlobal("sprite", &sprite);
  lua.SetGlobal("widget", &widget);
  ASSERT_TRUE(lua.DoString(R"(
    VornUtils.SetHeadIcon(sprite, "head.png", "head_1")
    VornUtils.SetHeadTexture(widget, "head.png", "head_1")
  )", "=test"));
  // No step lies between the script and this check, so the picture is in place when the script
  // call returns.
  ASSERT_NE(sprite.atlas(), nullptr);
  EXPECT_EQ(sprite.spriteName(), "head_1");
  auto* texture = dynamic_cast<kiln::Texture2D*>(widget.mainTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->format(), kiln::TextureFormat::RGBA32);
  // The file was written with an alpha of 100. Reading it back shows that transparency survived
  // the way into the texture.
  EXPECT_EQ(texture->GetPixel32(0, 0).a, 100);
  EXPECT_EQ(sprite.atlas()->texture()->width(), 4);

  // The helpers keep the pictures' failure rule: the widget stays as it
  // was, the missing file is reported, the missing widgets are not.
  auto& other = MakeSprite("other");
  lua.SetGlobal("other", &other);
  ASSERT_TRUE(lua.DoString(R"(
    VornUtils.SetHeadIcon(other, "missing.png", "head_2")
    VornUtils.SetHeadIcon(nil, "head.png", "head_3")
    VornUtils.SetHeadTexture(nil, "head.png", "head_3")
  )", "=test"));
  EXPECT_EQ(other.atlas(), nullptr);
  ASSERT_EQ(complaints.size(), 1u);
  EXPECT_NE(complaints[0].find("[WebAtlas]"), std::string::npos) << complaints[0];
  EXPECT_NE(complaints[0].find("missing.png"), std::string::npos) << complaints[0];
}

TEST_F(HeadIcons, WiringAddsTheApisOfTheCurrentEngineOnly) {
  vorn::WireWebManager();
  {
    // Wiring was done for the fixture's engine. With another engine current, RegisterInto must
    // find nothing to add, so both globals stay nil.
    kiln::Engine other;
    other.MakeCurrent();
    lbind::State lua;
    vorn::ScriptApis::Instance().RegisterInto(lua);
    ASSERT_TRUE(lua.DoString("has = WebManager ~= nil or VornUtils ~= nil", "=test"));
    EXPECT_EQ(lua.GetGlobal<bool>("has"), false);
  }
  // The second engine is destroyed at the end of the block, so the first must be made current
  // again before anything is registered.
  engine.MakeCurrent();
  lbind::State lua;
  vorn::ScriptApis::Instance().RegisterInto(lua);
  ASSERT_TRUE(lua.DoString("has = WebManager ~= nil and HttpRequest ~= nil and VornUtils.SetHeadIcon ~= nil",
                           "=test"));
  EXPECT_EQ(lua.GetGlobal<bool>("has"), true);
}

TEST(ResourceStartUp, SetsTheLoaderThresholdsAndReleasesEveryLoaderOnReset) {
  kiln::Engine engine;
  engine.MakeCurrent();
  // The memory size is set before the run step, which is expected to give thresholds of 50 and 3
  // for it.
  engine.systemInfo().systemMemorySize = 1024;
  vorn::WireWebManager();
  auto& registry = vorn::ServiceRegistry::Instance();
  registry.RunRun(vorn::RunSlot::ResModule);
  EXPECT_EQ(vorn::AbstractLoader::LoaderDisposeThreshold(), 50);
  EXPECT_EQ(vorn::AbstractLoader::ABLoaderDisposeThreshold(), 3);

  auto loader = *vorn::AbstractLoader::AutoNew<TestLoader>("ui/bag", typeid(kiln::Texture2D), vorn::LoaderMode::Sync);
  loader->Start();
  // Ended by hand with a 1 by 1 texture, so the reset meets a loader that has finished and is
  // still cached.
  loader->Finish(&engine.CreateObject<kiln::Texture2D>("bag", 1, 1));
  registry.RunReset(vorn::ResetSlot::ResModule);
  EXPECT_TRUE(loader->IsDisposed());
  EXPECT_EQ(vorn::AbstractLoader::GetCacheLoader<TestLoader>("ui/bag", typeid(kiln::Texture2D)), nullptr);
}

TEST_F(HeadIcons, ScriptsReachThemThroughVornUtils) {
  vorn::WireWebManager();
  lbind::State lua;
  vorn::RegisterVornUtils(lua);
  vorn::ScriptApis::Instance().RegisterInto(lua);
  WritePng("head.png", 3, 3, {5, 6, 7, 8});
  auto& sprite = MakeSprite();
  auto& widget = MakeTexture();
  auto& gone = MakeSprite("gone");
  lua.SetGlobal("sprite", &sprite);
  lua.SetGlobal("widget", &widget);
  lua.SetGlobal("gone", &gone);
  // The Lua global still refers to the widget, so the script below passes a destroyed one. That
  // call must do nothing and must not stop the script.
  engine.DestroyImmediate(&gone.gameObject());
  ASSERT_TRUE(lua.DoString(R"(
    VornUtils.SetHeadIcon(sprite, "head.png", "h")
    VornUtils.SetHeadTexture(widget, "head.png", "h")
    VornUtils.SetHeadIcon(gone, "head.png", "h")
    VornUtils.SetHeadIcon(sprite, nil, "other")
    VornUtils.SetHeadTexture(nil, "head.png", "h")
  )", "=test"));
  // The later call with a nil picture and the name "other" did not change the sprite.
  EXPECT_EQ(sprite.spriteName(), "h");
  ASSERT_NE(widget.mainTexture(), nullptr);
  EXPECT_EQ(widget.mainTexture()->width(), 3);
  // A wrong widget type raises a script error, while nil or a destroyed widget is passed over.
  EXPECT_FALSE(lua.DoString(R"(VornUtils.SetHeadIcon(widget, "head.png", "h"))", "=test"))
      << "a texture widget is not a sprite widget";
}

}  // namespace
}  // namespace vorn_test
