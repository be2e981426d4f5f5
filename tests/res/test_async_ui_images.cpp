/*
 * Checks the two image components, which put a sprite or a texture into a widget on their first
 * frame. With no Lua host the resource cache fills the widget; with one, the components call
 * setter functions in the script's "vorn" table and the cache stays out of it. Url, names and
 * widget therefore have to be assigned before the first step. The last test feeds JSON to
 * ReadProperties and checks that bad data is refused and leaves the Url as it was.
 */
#include "res/async_ui_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/game_object.h"
#include "lbind/lbind.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res_cache_fixture.h"
#include "script/lua_manager.h"

namespace vorn_test {
namespace {

constexpr const char* kRemote = "ui/nowhere/far.png";  // no package holds it

class AsyncUIImagesTest : public ResCacheFixture {
 protected:
  // ShowLoading is on for every image made here, which is where the final "true" in the recorded
  // Async setter calls comes from. The caller has to assign the widget before stepping.
  template <class T>
  T& Image(const std::string& url) {
    auto& image = engine.CreateGameObject("image").AddComponent<T>();
    image.Url = url;
    image.ShowLoading = true;
    return image;
  }
  // A Lua host whose "vorn" setters write their arguments into `calls`.
  void StartLuaHost() {
    lua_host = &engine.CreateGameObject("LuaHost").AddComponent<vorn::LuaManager>();
    lua_host->OpenState();
    // A stub turns each call into one line, its name and arguments joined by "|". `select("#",
    // ...)` counts nil arguments too, where `#args` may stop short, so a nil in the middle still
    // shows up in the line.
    ASSERT_TRUE(lua_host->GetLuaState()->DoString(R"(
      calls = {}
      local function record(name)
        return function(...)
          local args = {n = select("#", ...), ...}
          local line = name
          for i = 1, args.n do line = line .. "|" .. (type(args[i]) == "userdata" and "widget" or tostring(args[i])) end
          calls[#calls + 1] = line
        end
      end
      vorn = {setUISprite = record("setUISprite"), setUISpriteAsync = record("setUISpriteAsync"),
              setUITexture = record("setUITexture"), setUITextureAsync = record("setUITextureAsync")}
    )",
                                                  "=stubs"));
  }
  // Needs StartLuaHost first, as `lua_host` is null until then. The lines are joined by ";" into a
  // Lua global, which is read back as one string.
  std::string Calls() {
    auto& state = *lua_host->GetLuaState();
    EXPECT_TRUE(state.DoString("joined = table.concat(calls, ';')", "=calls"));
    return state.GetGlobal<std::string>("joined").value_or("");
  }
  vorn::LuaManager* lua_host = nullptr;
};

TEST_F(AsyncUIImagesTest, WithoutTheLuaHostTheCacheFillsTheWidgetOnTheFirstFrame) {
  auto& sprite = Image<vorn::AsyncUISprite>(kIcons);
  sprite.SpriteName = "star";
  sprite.UiSprite = &SpriteWidget();
  auto& texture = Image<vorn::AsyncUITexture>(kPicture);
  texture.UiTexture = &TextureWidget();
  auto& remote = Image<vorn::AsyncUITexture>(kRemote);
  remote.UiTexture = &TextureWidget("remote");
  auto& empty = Image<vorn::AsyncUISprite>("");
  empty.UiSprite = &SpriteWidget("empty");
  // Adding the component and setting its fields leaves the widget alone; the work waits for the
  // first frame.
  EXPECT_EQ(sprite.UiSprite->atlas(), nullptr);

  Steps(1);
  // Local assets are set at once.
  ASSERT_NE(sprite.UiSprite->atlas(), nullptr);
  EXPECT_EQ(sprite.UiSprite->spriteName(), "star");
  EXPECT_NE(texture.UiTexture->mainTexture(), nullptr);
  EXPECT_EQ(empty.UiSprite->atlas(), nullptr);
  Steps(10);
  EXPECT_EQ(remote.UiTexture->mainTexture(), nullptr);
}

TEST_F(AsyncUIImagesTest, WithTheLuaHostTheScriptsSettersAreCalled) {
  StartLuaHost();
  auto& local_sprite = Image<vorn::AsyncUISprite>(kIcons);
  local_sprite.SpriteName = "star";
  local_sprite.UiSprite = &SpriteWidget();
  // Stepping a frame after each component fixes the order of the recorded calls.
  Steps(1);
  auto& remote_sprite = Image<vorn::AsyncUISprite>(kRemote);
  remote_sprite.SpriteName = "far";
  remote_sprite.UiSprite = &SpriteWidget("remote");
  Steps(1);
  auto& local_texture = Image<vorn::AsyncUITexture>(kPicture);
  local_texture.UiTexture = &TextureWidget();
  Steps(1);
  auto& remote_texture = Image<vorn::AsyncUITexture>(kRemote);
  remote_texture.UiTexture = &TextureWidget("remote");
  // An empty url must lead to no setter call, so neither of these two appears in the expected
  // text.
  Image<vorn::AsyncUISprite>("");
  Image<vorn::AsyncUITexture>("");
  Steps(3);

  // The sprite passes the asset's name, the texture the whole path; each acts once.
  EXPECT_EQ(Calls(),
            "setUISprite|widget|icons.prefab|star;"
            "setUISpriteAsync|widget|far.png|far|nil|true;"
            "setUITexture|widget|ui/pics/pic.png;"
            "setUITextureAsync|widget|ui/nowhere/far.png|nil|true");
  // The scripts own the request: the cache did nothing.
  EXPECT_EQ(local_sprite.UiSprite->atlas(), nullptr);
}

// Image data from templates: anything of the wrong kind is refused whole.
TEST_F(AsyncUIImagesTest, HostilePropertiesAreRefused) {
  auto& sprite = Image<vorn::AsyncUISprite>("keep");
  auto& texture = Image<vorn::AsyncUITexture>("keep");
  auto& widget = SpriteWidget();
  const std::string widget_ref = "{\"$id\": " + std::to_string(widget.GetInstanceID()) + "}";
  const std::string texture_ref = "{\"$id\": " + std::to_string(TextureWidget().GetInstanceID()) + "}";
  // A true flag means that component must throw. A false one only skips the check, since the
  // property in question belongs to the other component.
  struct Row {
    std::string text;
    bool spriteRefuses;
    bool textureRefuses;
  };
  const std::vector<Row> rows = {
      {"[]", true, true},
      {R"({"Url": 5})", true, true},
      {R"({"Url": "a", "ShowLoading": "yes"})", true, true},
      {R"({"Url": "a", "UiTexture": )" + widget_ref + "}", false, true},  // a sprite widget
      {R"({"Url": "a", "UiSprite": )" + texture_ref + "}", true, false},  // a texture widget
      {R"({"Url": "a", "SpriteName": ["x"]})", true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    sprite.Url = texture.Url = "keep";
    if (row.spriteRefuses) {
      EXPECT_THROW(sprite.ReadProperties(nlohmann::json::parse(row.text)), std::invalid_argument);
      // In rows that pair a good Url "a" with a bad field, finding "keep" shows that Url is not
      // assigned before the other fields have been checked.
      EXPECT_EQ(sprite.Url, "keep");
    }
    if (row.textureRefuses) {
      EXPECT_THROW(texture.ReadProperties(nlohmann::json::parse(row.text)), std::invalid_argument);
      EXPECT_EQ(texture.Url, "keep");
    }
  }
  sprite.ReadProperties(nlohmann::json::parse(R"({"Url": "u/v.prefab", "SpriteName": "s", "UiSprite": )" +
                                              widget_ref + R"(, "ShowLoading": true})"));
  EXPECT_EQ(sprite.Url, "u/v.prefab");
  EXPECT_EQ(sprite.UiSprite.get(), &widget);
  EXPECT_EQ(sprite.WriteProperties()["SpriteName"], "s");
}

}  // namespace
}  // namespace vorn_test
