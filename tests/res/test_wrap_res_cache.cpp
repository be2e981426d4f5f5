/*
 * Tests the Lua bindings for loading assets, filling widgets and releasing references. The scripts
 * carry their own assert calls, and a failed one makes Run return false, so a check on Run covers
 * them. Asynchronous fills complete only as the engine is stepped.
 */
#include "res/wrap_res_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln/assets/audio_clip.h"
#include "lbind/lbind.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

class LuaResCache : public ResCacheFixture {
 protected:
  LuaResCache() {
    vorn::RegisterResCache(lua);
    vorn::RegisterResManager(lua);
  }
  bool Run(const std::string& code) { return static_cast<bool>(lua.DoString(code, "=test")); }
  lbind::State lua;
};

TEST_F(LuaResCache, ScriptsFillWidgetsAndHearBackWithTheFourValues) {
  auto& sprite = SpriteWidget();
  lua.SetGlobal("sprite", &sprite);
  ASSERT_TRUE(Run(R"(
    calls = {}
    ResCache.SetUISpriteAsync(sprite, "ui/atlas/icons.prefab", "star", function(ok, obj, loader, path)
      calls[#calls + 1] = {ok = ok, path = path, refs = loader and loader.RefCount, hasObj = obj ~= nil}
    end, true, 0, 0, 0, 1, false)
  )"));
  // The fill is asynchronous, so the engine is stepped until the atlas arrives; the next script
  // then checks that the callback ran once and saw a reference count of 1.
  ASSERT_TRUE(StepUntil([&] { return sprite.atlas() != nullptr; }));
  EXPECT_EQ(sprite.spriteName(), "star");
  ASSERT_TRUE(Run(R"(
    assert(#calls == 1 and calls[1].ok and calls[1].hasObj and calls[1].refs == 1, "callback values")
    assert(calls[1].path == "ui/atlas/icons.prefab")
    assert(ResManager.IsLocalAsset("ui/atlas/icons.prefab"))
    assert(ResManager.IsLocalRes("ui/atlas.bytes", true))
    assert(not ResManager.IsLocalAsset(""))
  )"));
}

TEST_F(LuaResCache, ReleasingNeedsMatchingClassesAndTheCallersOwnReference) {
  ASSERT_TRUE(Run(R"(
    clip = ResCache.LoadAudioClip("ui/sounds/beep.wav")
    assert(clip ~= nil)
    ResCache.ReleaseAssets({"ui/sounds/beep.wav"}, {"AudioClip"})
  )"));
  // The load took one reference and the release gave it back, 1 down to 0; the asset itself can
  // still be looked up.
  EXPECT_EQ(Asset(kBeep, typeid(kiln::AudioClip))->RefCount(), 0);
  EXPECT_FALSE(Run(R"(ResCache.ReleaseAssets({"a", "b"}, {"AudioClip"}))")) << "fewer classes than paths";
  EXPECT_FALSE(Run(R"(ResCache.ReleaseAssets({"a"}, {"NoSuchClass"}))"));
  EXPECT_TRUE(Run(R"(ResCache.SetUISprite(nil, "", ""))")) << "nothing to fill is no error";
}

TEST_F(LuaResCache, ScriptsReadTheSizeOfALoadedTexture) {
  kiln::GameObject& holder = engine.CreateGameObject("holder");
  lua.SetGlobal("holder", &holder);
  ASSERT_TRUE(Run(R"(
    local texture = ResCache.LoadTexture(holder, "ui/pics/pic.png")
    width, height = texture.width, texture.height
  )"));
  kiln::Texture* texture = vorn::ResCache::LoadTexture(&holder, kPicture);
  ASSERT_NE(texture, nullptr);
  // Without this, a texture with no size would let the comparisons below pass as 0 against 0.
  EXPECT_GT(texture->width(), 0);
  EXPECT_EQ(lua.GetGlobal<int>("width"), texture->width());
  EXPECT_EQ(lua.GetGlobal<int>("height"), texture->height());
}

}  // namespace
}  // namespace vorn_test
