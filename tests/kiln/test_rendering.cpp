/*
 * Checks how renderer components hold the assets they draw: when a mesh is shared or copied, and
 * what a sprite reference gives after the sprite is destroyed. Components are added both by type
 * and by registered name.
 */
#include "kiln/engine.h"
#include "kiln/rendering.h"

#include <gtest/gtest.h>

namespace {

// The first mesh() call copies the shared mesh and puts the copy in its place for that filter;
// later calls return the same copy. The other filter keeps the original.
TEST(MeshFilter, TheObjectsOwnMeshIsACopyMadeOnFirstUse) {
  kiln::Engine engine;
  kiln::Mesh& shared = engine.CreateObject<kiln::Mesh>("line");
  shared.vertices.assign(8, kiln::Vector3::zero);
  auto& a = engine.CreateGameObject("a").AddComponent<kiln::MeshFilter>();
  auto& b = engine.CreateGameObject("b").AddComponent<kiln::MeshFilter>();
  EXPECT_EQ(a.mesh(), nullptr);  // nothing to copy yet
  a.set_sharedMesh(&shared);
  b.set_sharedMesh(&shared);
  kiln::Mesh* own = a.mesh();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(own, a.mesh());  // made once
  EXPECT_EQ(a.sharedMesh(), own);
  own->uv.assign(8, kiln::Vector2::one);
  // Filling the copy's uv leaves the original's empty, so the two do not share their arrays.
  EXPECT_TRUE(shared.uv.empty());
  EXPECT_EQ(b.sharedMesh(), &shared);
  EXPECT_EQ(own->vertexCount(), 8);
  // Found by their registered names, as scripts and templates ask for them.
  EXPECT_NE(engine.CreateGameObject("c").AddComponent("Camera"), nullptr);
  EXPECT_NE(engine.CreateGameObject("d").AddComponent("MeshRenderer"), nullptr);
}

TEST(SpriteRenderer, FoundByNameAndLetsGoOfADestroyedSprite) {
  kiln::Engine engine;
  auto* added = engine.CreateGameObject("s").AddComponent("SpriteRenderer");
  auto* renderer = dynamic_cast<kiln::SpriteRenderer*>(added);
  ASSERT_NE(renderer, nullptr);
  auto& sprite = engine.CreateObject<kiln::Sprite>("icon");
  renderer->set_sprite(&sprite);
  EXPECT_EQ(renderer->sprite(), &sprite);
  engine.DestroyImmediate(&sprite);
  EXPECT_EQ(renderer->sprite(), nullptr);
}

}  // namespace
