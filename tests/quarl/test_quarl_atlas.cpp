#include "quarl/ui_atlas.h"

#include <gtest/gtest.h>

#include "kiln/assets/material.h"
#include "kiln/engine.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"

namespace vorn_test {
namespace {

TEST(QuarlAtlas, FindsSpritesByNameAndShowsItsMaterialsTexture) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& atlas = engine.CreateGameObject("atlas").AddComponent<quarl::UIAtlas>();
  EXPECT_EQ(atlas.texture(), nullptr);
  atlas.spriteList = {{"a", 0, 0, 4, 4}, {"b", 4, 0, 8, 2}, {"a", 9, 9, 1, 1}};
  ASSERT_NE(atlas.GetSprite("b"), nullptr);
  EXPECT_EQ(atlas.GetSprite("b")->width, 8);
  EXPECT_EQ(atlas.GetSprite("a")->x, 0) << "the first of a name wins";
  EXPECT_EQ(atlas.GetSprite("missing"), nullptr);
  EXPECT_EQ(atlas.GetSprite(""), nullptr);

  auto& texture = engine.CreateObject<kiln::Texture2D>("t", 2, 2);
  auto& material = engine.CreateObject<kiln::Material>("m");
  material.set_mainTexture(&texture);
  atlas.spriteMaterial = &material;
  EXPECT_EQ(atlas.texture(), &texture);
  engine.DestroyImmediate(&material);
  EXPECT_EQ(atlas.texture(), nullptr);
}

TEST(QuarlAtlas, WidgetsHoldTheirAtlasAndTextureWeakly) {
  kiln::Engine engine;
  engine.MakeCurrent();
  kiln::GameObject& go = engine.CreateGameObject("icon");
  auto& sprite = go.AddComponent<quarl::UISprite>();
  auto& atlas = go.AddComponent<quarl::UIAtlas>();
  atlas.spriteList = {{"face", 0, 0, 3, 5}};
  sprite.set_atlas(&atlas);
  sprite.set_spriteName("face");
  ASSERT_NE(sprite.GetAtlasSprite(), nullptr);
  EXPECT_EQ(sprite.GetAtlasSprite()->height, 5);
  sprite.set_spriteName("other");
  EXPECT_EQ(sprite.GetAtlasSprite(), nullptr);

  // A destroyed atlas reads as none at the end of the frame, not before.
  engine.Destroy(&atlas);
  EXPECT_EQ(sprite.atlas(), &atlas);
  engine.step(0.02);
  EXPECT_EQ(sprite.atlas(), nullptr);
  EXPECT_EQ(sprite.GetAtlasSprite(), nullptr);

  auto& widget = engine.CreateGameObject("tex").AddComponent<quarl::UITexture>();
  EXPECT_EQ(widget.mainTexture(), nullptr);
  auto& texture = engine.CreateObject<kiln::Texture2D>("t", 2, 2);
  widget.set_mainTexture(&texture);
  EXPECT_EQ(widget.mainTexture(), &texture);
  engine.DestroyImmediate(&texture);
  EXPECT_EQ(widget.mainTexture(), nullptr);
}

}  // namespace
}  // namespace vorn_test
