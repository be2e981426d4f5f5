/*
 * Checks the settings that each engine keeps for scene lighting, shader globals and upload
 * quality. Every test builds its own Engine, reaches a record through Of(engine) or static Shader
 * calls, writes to it and reads the result back. Textures and materials are held through handles,
 * so destroying one makes the field read as null. Where a second engine appears, it shows that a
 * write to the first stays there.
 */
#include "kiln/lightmap_settings.h"

#include <gtest/gtest.h>

#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "kiln/quality_settings.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"

namespace {

TEST(RenderSettings, StartAtTheEnginesDefaultsAndKeepWhatScriptsSet) {
  kiln::Engine engine;
  auto& rs = kiln::RenderSettings::Of(engine);
  EXPECT_FALSE(rs.fog);
  EXPECT_EQ(rs.fogMode, kiln::FogMode::ExponentialSquared);
  EXPECT_EQ(rs.ambientMode, kiln::AmbientMode::Skybox);
  EXPECT_EQ(rs.defaultReflectionMode, kiln::DefaultReflectionMode::Skybox);
  EXPECT_EQ(rs.ambientIntensity, 1);
  EXPECT_EQ(rs.skybox.get(), nullptr);
  // Set under one name and read back under another: ambientLight and ambientSkyColor must share
  // one stored colour.
  rs.set_ambientLight({1, 0, 0, 1});
  EXPECT_EQ(rs.ambientSkyColor, kiln::Color(1, 0, 0, 1));
  auto& sky = engine.CreateObject<kiln::Material>("sky");
  rs.skybox = &sky;
  auto& cube = engine.CreateObject<kiln::Texture2D>("reflection");
  rs.customReflection = &cube;
  engine.DestroyImmediate(&sky);
  EXPECT_EQ(rs.skybox.get(), nullptr);  // a destroyed skybox reads as none
  EXPECT_EQ(rs.customReflection.get(), &cube);
  kiln::Engine other;
  // Compared with a freshly built record instead of a literal, so a new default colour would not
  // break the check.
  EXPECT_EQ(kiln::RenderSettings::Of(other).ambientSkyColor, kiln::RenderSettings{}.ambientSkyColor);
}

TEST(LightmapSettings, HoldTheScenesLightmapsAndProbes) {
  kiln::Engine engine;
  auto& settings = kiln::LightmapSettings::Of(engine);
  EXPECT_TRUE(settings.lightmaps.empty());
  EXPECT_EQ(settings.lightmapsMode, kiln::LightmapsMode::NonDirectional);
  EXPECT_EQ(settings.lightProbes(), nullptr);

  auto& color = engine.CreateObject<kiln::Texture2D>("lm0");
  auto& mask = engine.CreateObject<kiln::Texture2D>("mask0");
  // The third value of an entry is its shadowMask. Both entries share one colour texture, and null
  // slots are allowed.
  settings.lightmaps = {{&color, nullptr, &mask}, {&color, nullptr, nullptr}};
  EXPECT_EQ(settings.lightmaps[0].shadowMask.get(), &mask);
  EXPECT_EQ(settings.lightmaps[1].shadowMask.get(), nullptr);
  engine.DestroyImmediate(&mask);
  EXPECT_EQ(settings.lightmaps[0].shadowMask.get(), nullptr);

  kiln::LightProbes baked;
  baked.probes.push_back({{1, 2, 3}, {}});
  // The probes end up in the engine's own LightProbes; the getter returns that object's address,
  // not the address of baked.
  settings.set_lightProbes(&baked);
  ASSERT_NE(settings.lightProbes(), nullptr);
  EXPECT_EQ(settings.lightProbes(), &kiln::LightProbes::Of(engine));  // one set of probes per scene
  EXPECT_EQ(kiln::LightProbes::Of(engine).probes.size(), 1u);
  // Source and target are the same object here, so a setter that cleared before copying would lose
  // the probe.
  settings.set_lightProbes(settings.lightProbes());  // onto itself: unchanged
  EXPECT_EQ(kiln::LightProbes::Of(engine).probes.size(), 1u);
  settings.set_lightProbes(nullptr);
  EXPECT_EQ(settings.lightProbes(), nullptr);
}

TEST(LightmapSettings, RenderersStartWithoutALightmap) {
  kiln::Engine engine;
  auto& renderer = engine.CreateGameObject("rock").AddComponent<kiln::MeshRenderer>();
  // Index 0 is a real lightmap, so "none" has to be -1.
  EXPECT_EQ(renderer.lightmapIndex, -1);
  EXPECT_EQ(renderer.lightmapScaleOffset, kiln::Vector4(1, 1, 0, 0));
  EXPECT_EQ(renderer.lightProbeUsage, kiln::LightProbeUsage::BlendProbes);
  EXPECT_NE(engine.CreateGameObject("skin").AddComponent("SkinnedMeshRenderer"), nullptr);
}

TEST(ShaderGlobals, ColoursAreKeptPerEngine) {
  kiln::Engine engine;
  EXPECT_EQ(kiln::Shader::GetGlobalColor(engine, "_ShadowColor"), kiln::Color(0, 0, 0, 0));
  kiln::Shader::SetGlobalColor(engine, "_ShadowColor", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(kiln::Shader::GetGlobalColor(engine, "_ShadowColor"), kiln::Color(0.1f, 0.2f, 0.3f, 0.4f));
  kiln::Engine other;
  EXPECT_EQ(kiln::Shader::GetGlobalColor(other, "_ShadowColor"), kiln::Color(0, 0, 0, 0));
}

TEST(QualitySettings, UploadTimeSliceStaysInTheEnginesRange) {
  kiln::Engine engine;
  auto& quality = kiln::QualitySettings::Of(engine);
  EXPECT_EQ(quality.asyncUploadTimeSlice(), 2);
  const struct {
    int in, out;
  } rows[] = {{8, 8}, {0, 1}, {-5, 1}, {33, 33}, {1000, 33}};
  // Values outside 1 to 33 are clamped, not refused: after 8, setting 0 reads back 1 instead of
  // leaving 8.
  for (auto row : rows) {
    quality.set_asyncUploadTimeSlice(row.in);
    EXPECT_EQ(quality.asyncUploadTimeSlice(), row.out) << row.in;
  }
}

}  // namespace
