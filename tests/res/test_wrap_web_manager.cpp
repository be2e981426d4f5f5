/*
 * Tests the Lua binding that puts web pictures on sprites and texture widgets. The fixture
 * registers the class in a bare state; tests share widgets as globals, run a script and then look
 * at the widgets or the texture count. Nil arguments and destroyed widgets are quietly ignored,
 * while an argument of the wrong type is a Lua error. The last test lets the Lua host register the
 * class instead.
 */
#include "res/wrap_web_manager.h"
#include "res/web_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "lbind/lbind.h"
#include "res/res_wiring.h"
#include "script/lua_host_fixture.h"
#include "web_pictures_fixture.h"

namespace vorn_test {
namespace {

class LuaWebManager : public WebPicturesFixture {
 protected:
  LuaWebManager() {
    vorn::RegisterWebManager(lua);
    // Other registrars declare the widget classes too; a second declaration
    // must leave the first one's class and members in place.
    vorn::RegisterWebManager(lua);
    // A bare declaration with no members; if it replaced the class, UISprite would lose what the
    // registrar had set up.
    lua.Global().Class<quarl::UISprite>("UISprite");
  }
  bool Run(const std::string& code) { return static_cast<bool>(lua.DoString(code, "=test")); }
  lbind::State lua;
};

TEST_F(LuaWebManager, ScriptsPutPicturesOnWidgets) {
  WritePng("a.png", 3, 2, {9, 8, 7, 6});
  auto& sprite = MakeSprite();
  auto& rgb_sprite = MakeSprite("rgb");
  auto& widget = MakeTexture();
  auto& rgb_widget = MakeTexture("rgb");
  lua.SetGlobal("sprite", &sprite);
  lua.SetGlobal("rgb_sprite", &rgb_sprite);
  lua.SetGlobal("widget", &widget);
  lua.SetGlobal("rgb_widget", &rgb_widget);
  // Each widget gets its own picture name because pictures are cached by name: calling the RGB
  // sprite's picture s as well could hand it the RGBA32 one.
  ASSERT_TRUE(Run(R"(
    WebManager.SetUISpriteRGBA("a.png", sprite, "s")
    WebManager.SetUISpriteRGB("a.png", rgb_sprite, "s_rgb")
    WebManager.SetUITextureRGBA("a.png", widget, "t")
    WebManager.SetUITextureRGB("a.png", rgb_widget, "t_rgb")
  )"));
  ASSERT_NE(sprite.atlas(), nullptr);
  EXPECT_EQ(sprite.spriteName(), "s");
  EXPECT_EQ(dynamic_cast<kiln::Texture2D*>(sprite.atlas()->texture())->format(), kiln::TextureFormat::RGBA32);
  ASSERT_NE(rgb_sprite.atlas(), nullptr);
  EXPECT_EQ(dynamic_cast<kiln::Texture2D*>(rgb_sprite.atlas()->texture())->format(), kiln::TextureFormat::RGB24);
  ASSERT_NE(widget.mainTexture(), nullptr);
  EXPECT_EQ(dynamic_cast<kiln::Texture2D*>(widget.mainTexture())->format(), kiln::TextureFormat::RGBA32);
  ASSERT_NE(rgb_widget.mainTexture(), nullptr);
  EXPECT_EQ(dynamic_cast<kiln::Texture2D*>(rgb_widget.mainTexture())->format(), kiln::TextureFormat::RGB24);
}

TEST_F(LuaWebManager, NilsAndDestroyedWidgetsChangeNothing) {
  // The picture is real, so the zero texture count at the end is due to the arguments, not to a
  // missing file.
  WritePng("a.png", 3, 2, {9, 8, 7, 6});
  auto& sprite = MakeSprite();
  auto& gone = MakeSprite("gone");
  auto& gone_widget = MakeTexture("gone");
  lua.SetGlobal("sprite", &sprite);
  lua.SetGlobal("gone", &gone);
  lua.SetGlobal("gone_widget", &gone_widget);
  // The Lua globals outlast the objects they refer to; a script still holding one must be able to
  // pass it with no effect.
  engine.DestroyImmediate(&gone.gameObject());
  engine.DestroyImmediate(&gone_widget.gameObject());
  ASSERT_TRUE(Run(R"(
    WebManager.SetUISpriteRGBA(nil, sprite, "s")
    WebManager.SetUISpriteRGBA("a.png", sprite, nil)
    WebManager.SetUISpriteRGBA("a.png", nil, "s")
    WebManager.SetUISpriteRGBA("a.png", sprite)
    WebManager.SetUISpriteRGBA("a.png", gone, "s")
    WebManager.SetUITextureRGBA("a.png", gone_widget, "t")
    WebManager.SetUITextureRGB("a.png", nil, "t")
  )"));
  EXPECT_EQ(sprite.atlas(), nullptr);
  EXPECT_EQ(TextureCount(), 0u);
}

TEST_F(LuaWebManager, AWidgetOfTheWrongKindIsAnError) {
  auto& widget = MakeTexture();
  lua.SetGlobal("widget", &widget);
  EXPECT_FALSE(Run(R"(WebManager.SetUISpriteRGBA("a.png", widget, "s"))"));
  // The widget is the right kind this time and the path is a number. Lua itself readily turns 12
  // into a string, but the binding refuses it.
  EXPECT_FALSE(Run(R"(WebManager.SetUITextureRGBA(12, widget, "s"))"));
}

// Wiring the layer gives the host's states the class.
class LuaWebManagerInHost : public LuaHostFixture {};

TEST_F(LuaWebManagerInHost, TheHostRegistersWebManagerOnceWired) {
  // Wired before Start, so the state the host creates gets WebManager without a direct register
  // call here.
  vorn::WireWebManager();
  WriteMain("function main() end");
  Start();
  kiln::Texture2D source(2, 2);
  const auto png = source.EncodeToPNG();
  dir.Write("data/a.png", std::string(png.begin(), png.end()));
  auto& widget = engine.CreateGameObject("photo").AddComponent<quarl::UITexture>();
  lua().SetGlobal("widget", &widget);
  Run(R"(WebManager.SetUITextureRGBA("a.png", widget, "t"))");
  EXPECT_NE(widget.mainTexture(), nullptr);
}

}  // namespace
}  // namespace vorn_test
