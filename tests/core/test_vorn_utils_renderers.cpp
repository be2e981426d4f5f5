#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "kiln/physics_settings.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"
#include "support/log_capture.h"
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

TEST_F(VornUtilsRenderers, PhysicsAutoSimulationIsPerEngine) {
  EXPECT_TRUE(kiln::PhysicsSettings::Of(engine).autoSimulation);
  VornUtils::SetPhysicsAutoSimulation(false);
  EXPECT_FALSE(kiln::PhysicsSettings::Of(engine).autoSimulation);
  kiln::Engine other;
  EXPECT_TRUE(kiln::PhysicsSettings::Of(other).autoSimulation);
}

TEST_F(VornUtilsRenderers, TransparentTextureSwitchesByType) {
  auto& settings = kiln::RenderPipelineSettings::Of(engine);
  struct Case {
    int type;
    bool ui, camera;
    float ui_scale, camera_scale;
  };
  // Each row follows the one before it: the settings carry over.
  const Case cases[] = {
      {2, true, false, 0.5f, 1},
      {1, false, true, 0.5f, 0.25f},
      {5, false, true, 0.5f, 0.25f},  // unknown type: nothing changes
      {0, false, false, 0.5f, 0.25f},
  };
  const float scales[] = {0.5f, 0.25f, 0.75f, 0.1f};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    VornUtils::SetSupportsCameraTransparentTexture(c.type, scales[i]);
    EXPECT_EQ(settings.supportsUITransparentTexture, c.ui) << c.type;
    EXPECT_EQ(settings.supportsCameraTransparentTexture, c.camera) << c.type;
    EXPECT_FLOAT_EQ(settings.uiTransparentDownsampling, c.ui_scale) << c.type;
    EXPECT_FLOAT_EQ(settings.transparentDownsampling, c.camera_scale) << c.type;
  }
}

TEST_F(VornUtilsRenderers, VolumesLightProbesAndLists) {
  EXPECT_EQ(VornUtils::AddVolumeComponent(nullptr), nullptr);
  kiln::GameObject& post = engine.CreateGameObject("post");
  ASSERT_NE(VornUtils::AddVolumeComponent(&post), nullptr);
  EXPECT_NE(post.GetComponent<kiln::Volume>(), nullptr);

  kiln::LightProbes::Probe probe;
  probe.position = {0, 0, 0};
  for (int i = 0; i < 9; ++i) probe.sh.coefficients[0][i] = 0.5f * static_cast<float>(i);
  kiln::LightProbes::Of(engine).probes.push_back(probe);
  vorn_test::LogCapture lines(engine);
  VornUtils::OutPutLightProbos({0, 0, 0}, "[hero]");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "========set LightProbes Test===========[hero]     0");
  EXPECT_EQ(lines[3], "========set LightProbes Test===========[hero]     1.5");

  EXPECT_TRUE(VornUtils::CreateColorList(16).empty());
  EXPECT_GE(VornUtils::CreateVector2List(16).capacity(), 16u);
  EXPECT_THROW(VornUtils::CreateColorList(-1), std::invalid_argument);
  EXPECT_THROW(VornUtils::CreateVector2List(1 << 30), std::invalid_argument);
}

}  // namespace
