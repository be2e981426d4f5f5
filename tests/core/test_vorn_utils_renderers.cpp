#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "kiln/rendering.h"
#include "vorn_utils_fixture.h"

#include <gtest/gtest.h>

namespace {

using vorn::VornUtils;

class VornUtilsRenderers : public vorn_test::VornUtilsFixture {};

TEST_F(VornUtilsRenderers, MarchLineUvsGoToTheObjectsOwnMesh) {
  kiln::Mesh& shared = engine.CreateObject<kiln::Mesh>("line");
  shared.vertices.assign(8, kiln::Vector3::zero);
  auto& filter = engine.CreateGameObject("line").AddComponent<kiln::MeshFilter>();
  VornUtils::UpdateMarchLineUV(&filter, 0, 0.1f, 0.2f, 0.3f);  // no mesh yet: nothing
  VornUtils::UpdateMarchLineUV(nullptr, 0, 0.1f, 0.2f, 0.3f);
  filter.set_sharedMesh(&shared);
  VornUtils::UpdateMarchLineUV(&filter, 0, 0.1f, 0.2f, 0.3f);
  const std::vector<kiln::Vector2> want = {{0, 0.25f},    {0, 0.75f},    {0.1f, 0.25f}, {0.1f, 0.75f},
                                           {0.2f, 0.25f}, {0.2f, 0.75f}, {0.3f, 0.25f}, {0.3f, 0.75f}};
  EXPECT_EQ(filter.mesh()->uv, want);
  EXPECT_TRUE(shared.uv.empty());
  // A mesh that is not an eight-vertex line is left alone.
  kiln::Mesh& other = engine.CreateObject<kiln::Mesh>("quad");
  other.vertices.assign(4, kiln::Vector3::zero);
  filter.set_sharedMesh(&other);
  VornUtils::UpdateMarchLineUV(&filter, 1, 1, 1, 1);
  EXPECT_TRUE(filter.mesh()->uv.empty());
}

TEST_F(VornUtilsRenderers, ShadowModesAndCameras) {
  auto& renderer = engine.CreateGameObject("r").AddComponent<kiln::MeshRenderer>();
  const std::pair<int, kiln::ShadowCastingMode> cases[] = {{0, kiln::ShadowCastingMode::Off},
                                                           {3, kiln::ShadowCastingMode::ShadowsOnly},
                                                           {7, kiln::ShadowCastingMode::ShadowsOnly},
                                                           {-1, kiln::ShadowCastingMode::ShadowsOnly},
                                                           {2, kiln::ShadowCastingMode::TwoSided}};
  for (auto [mode, want] : cases) {
    VornUtils::SetRendererShadowCastingMode(&renderer, mode);
    EXPECT_EQ(renderer.shadowCastingMode, want) << mode;
  }
  kiln::GameObject* rig = VornUtils::CreateCamera("UICamera", "UIRig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->name(), "UICamera");
  EXPECT_TRUE(rig->CompareTag("UIRig"));
  auto* camera = rig->GetComponent<kiln::Camera>();
  ASSERT_NE(camera, nullptr);
  // The child-camera switch finds it now that cameras exist.
  VornUtils::SetChildCameraActive("UIRig", false);
  EXPECT_FALSE(camera->enabled());
  VornUtils::SetChildCameraActive("UIRig", true);
  EXPECT_TRUE(camera->enabled());
}

}  // namespace
