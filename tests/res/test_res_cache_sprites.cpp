/*
 * Checks that sprites from an atlas template reach sprite renderers and that each holder keeps the
 * template referenced. The test loads the atlas for an object, then sets sprites on three
 * renderers: by a known name, by an unknown one, and asynchronously. Destroying all four holders
 * brings the template's count back to 0.
 */
#include "res/res_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln/game_object.h"
#include "kiln/rendering.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::ResCache;

constexpr const char* kWorld = "ui/world/trees.prefab";  // package ui/world.bytes

class ResCacheSpritesTest : public ResCacheFixture {
 protected:
  ResCacheSpritesTest() {
    BuildWorldAtlas();
  }
};

TEST_F(ResCacheSpritesTest, AtlasTemplatesFillSpriteRenderersAndObjectsKeepThemReferenced) {
  auto& holder = engine.CreateGameObject("holder");
  vorn::MulSpriteAtlas* atlas = ResCache::GetMulSpriteAtlas(&holder, kWorld);
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->atlases().size(), 1u);
  ASSERT_EQ(atlas->atlases()[0].sprites().size(), 1u);
  kiln::Sprite* oak = atlas->atlases()[0].sprites()[0].get();
  ASSERT_NE(oak, nullptr);
  EXPECT_EQ(Asset(kWorld)->RefCount(), 1);

  auto& renderer = engine.CreateGameObject("tree").AddComponent<kiln::SpriteRenderer>();
  // The name comes from the atlas loaded above, so the call must return the very same sprite
  // object. The 3 is the sorting order checked below.
  EXPECT_EQ(ResCache::SetSprite(&renderer, kWorld, oak->name(), 4, 3, false, true), oak);
  EXPECT_EQ(renderer.sprite(), oak);
  EXPECT_EQ(renderer.sortingOrder, 3);
  ASSERT_NE(renderer.sharedMaterial(), nullptr);
  EXPECT_EQ(renderer.sharedMaterial()->renderQueue(), 2000);
  EXPECT_EQ(Asset(kWorld)->RefCount(), 2);

  // An unknown name gives none: the renderer is cleared and still keeps the template.
  auto& other = engine.CreateGameObject("other").AddComponent<kiln::SpriteRenderer>();
  // A sprite is set beforehand because an empty renderer could not show that the failed lookup
  // clears it.
  other.set_sprite(oak);
  EXPECT_EQ(ResCache::SetSprite(&other, kWorld, "no such sprite", 4, 0, false, false), nullptr);
  EXPECT_EQ(other.sprite(), nullptr);
  EXPECT_EQ(Asset(kWorld)->RefCount(), 3);

  // Asynchronously, with the callback's answer.
  auto& later = engine.CreateGameObject("later").AddComponent<kiln::SpriteRenderer>();
  Callbacks cb;
  ResCache::SetSpriteAsync(&later, kWorld, oak->name(), 3, cb.Delegate(), false, -9999, true, false);
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  EXPECT_TRUE(cb.calls[0].success);
  EXPECT_EQ(cb.calls[0].obj, oak);
  EXPECT_EQ(later.sprite(), oak);
  EXPECT_EQ(later.sortingOrder, 0);

  // A failed load and a destroyed holder leave nothing behind.
  EXPECT_EQ(ResCache::GetMulSpriteAtlas(&holder, "ui/none/x.prefab"), nullptr);
  // The failed load for the holder added no reference, so the four destructions account for the
  // whole count.
  engine.Destroy(&holder);
  engine.Destroy(&renderer.gameObject());
  engine.Destroy(&later.gameObject());
  engine.Destroy(&other.gameObject());
  Steps(1);
  EXPECT_EQ(Asset(kWorld)->RefCount(), 0);
}

}  // namespace
}  // namespace vorn_test
