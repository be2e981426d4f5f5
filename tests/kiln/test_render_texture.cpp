/*
 * Checks the colours that render targets and textures hold after writes, blits and readbacks.
 * Targets are either built directly or borrowed from an engine's pool with GetTemporary, which
 * hands them out cleared; the blit tests rely on that when they expect an untouched target to read
 * as zero. Blit samples a source into a target, and ReadPixels copies from the engine's active
 * target into a texture. The fixture makes its engine current before each test body.
 */
#include "kiln/render_texture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kiln/assets/material.h"
#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "kiln/graphics.h"

namespace vorn_test {
namespace {

using kiln::Color;
using kiln::RenderTexture;
using kiln::RenderTextureFormat;

class RenderTargets : public ::testing::Test {
 protected:
  // The engine is declared below, but members are built before a constructor's body runs, so it is
  // ready here.
  RenderTargets() { engine.MakeCurrent(); }
  kiln::Material& ShadedMaterial() {
    return engine.CreateObject<kiln::Material>("m", kiln::Shader::Find(engine, "Unlit/Transparent Colored"));
  }
  // A 2x1 texture: black on the left, white on the right.
  kiln::Texture2D& BlackWhite(kiln::FilterMode filter) {
    auto& t = engine.CreateObject<kiln::Texture2D>("bw", 2, 1);
    t.SetPixel32(0, 0, {0, 0, 0, 255});
    t.SetPixel32(1, 0, {255, 255, 255, 255});
    t.filterMode = filter;
    // Clamping keeps samples beyond the outer texel centres at pure black or white; the bilinear
    // blit test depends on it for its end pixels.
    t.wrapMode = kiln::TextureWrapMode::Clamp;
    return t;
  }
  kiln::Engine engine;
};

TEST(RenderTexture, RefusesSizesAndDepthsItCannotHold) {
  struct Case {
    int width, height, depth;
  };
  // Zero and negative sizes are refused, and so is a depth other than 0, 16, 24 or 32.
  for (const Case c : {Case{0, 4, 0}, Case{4, -1, 0}, Case{4, 4, 8}, Case{4, 4, -16}})
    EXPECT_THROW(RenderTexture(c.width, c.height, c.depth), std::invalid_argument)
        << c.width << "x" << c.height << " depth " << c.depth;
  for (int depth : {0, 16, 24, 32}) EXPECT_NO_THROW(RenderTexture(1, 1, depth));
}

TEST(RenderTexture, EightBitTargetsClampWhatTheyStoreHalfFloatsDoNot) {
  RenderTexture low(1, 1, 0, RenderTextureFormat::ARGB32);
  RenderTexture half(1, 1, 0, RenderTextureFormat::ARGBHalf);
  low.SetPixel(0, 0, {2, -1, 0.5f, 1});
  half.SetPixel(0, 0, {2, -1, 0.5f, 1});
  EXPECT_EQ(low.GetPixel(0, 0), Color(1, 0, 0.5f, 1));
  EXPECT_EQ(half.GetPixel(0, 0), Color(2, -1, 0.5f, 1));
  low.SetPixel(5, 5, Color::red);  // outside: nothing
  // On a 1x1 target, reading (5, 5) gives pixel (0, 0). Its unchanged colour also shows that the
  // write outside was dropped, not moved to the edge.
  EXPECT_EQ(low.GetPixel(5, 5), Color(1, 0, 0.5f, 1)) << "reads clamp to the edge";
}

// A free target is reused when width, height, depth and format all match the request. The steps
// below depend on which targets are free at each point, so their order matters.
TEST_F(RenderTargets, TemporariesArePooledAndComeBackCleared) {
  RenderTexture& first = RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGBHalf);
  RenderTexture& second = RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGBHalf);
  EXPECT_NE(&first, &second) << "one in use is not handed out again";
  first.Clear(Color::red);
  RenderTexture::ReleaseTemporary(&first);
  RenderTexture::ReleaseTemporary(&first);  // twice: still one free entry
  EXPECT_EQ(&RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGBHalf), &first);
  EXPECT_EQ(first.GetPixel(0, 0), Color(0, 0, 0, 0));
  // Had the double release left two free entries, this second request would return the same target
  // while it is in use.
  EXPECT_NE(&RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGBHalf), &first);

  // With second free, each of the next three requests differs from it in one property: depth,
  // width, then format.
  RenderTexture::ReleaseTemporary(&second);
  EXPECT_NE(&RenderTexture::GetTemporary(engine, 4, 4, 24, RenderTextureFormat::ARGBHalf), &second)
      << "another depth is another target";
  EXPECT_NE(&RenderTexture::GetTemporary(engine, 8, 4, 0, RenderTextureFormat::ARGBHalf), &second);
  EXPECT_NE(&RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGB32), &second);

  // One destroyed while pooled drops out instead of being handed out dead.
  engine.DestroyImmediate(&second);
  // The request matches the destroyed target exactly, so a stale pool entry would be picked here.
  RenderTexture& fresh = RenderTexture::GetTemporary(engine, 4, 4, 0, RenderTextureFormat::ARGBHalf);
  EXPECT_TRUE(fresh.alive());
  EXPECT_THROW(RenderTexture::GetTemporary(engine, 0, 4), std::invalid_argument);
  RenderTexture::ReleaseTemporary(nullptr);
}

TEST_F(RenderTargets, BlitSamplesTheSourceToTheTargetsSize) {
  RenderTexture& target = RenderTexture::GetTemporary(engine, 4, 1);
  kiln::Graphics::Blit(&BlackWhite(kiln::FilterMode::Point), &target);
  // Pixel centres of the 4-wide target fall at 0.125, 0.375, 0.625 and 0.875 of the source. With
  // point filtering the first two lie in the black half and the last two in the white half.
  EXPECT_EQ(target.GetPixel(0, 0), Color::black);
  EXPECT_EQ(target.GetPixel(1, 0), Color::black);
  EXPECT_EQ(target.GetPixel(2, 0), Color::white);
  EXPECT_EQ(target.GetPixel(3, 0), Color::white);

  kiln::Graphics::Blit(&BlackWhite(kiln::FilterMode::Bilinear), &target);
  EXPECT_EQ(target.GetPixel(0, 0), Color::black) << "clamped at the edge";
  // The source's texel centres are at 0.25 and 0.75, so the sample at 0.375 is (0.375 - 0.25) /
  // 0.5 = 0.25 of the way to white; the one at 0.625 is 0.75 of the way.
  EXPECT_NEAR(target.GetPixel(1, 0).r, 0.25f, 1e-5f);
  EXPECT_NEAR(target.GetPixel(2, 0).r, 0.75f, 1e-5f);
  EXPECT_EQ(target.GetPixel(3, 0), Color::white);

  // A target can be its own source.
  kiln::Graphics::Blit(&target, &target);
  EXPECT_NEAR(target.GetPixel(1, 0).r, 0.25f, 1e-5f);
}

TEST_F(RenderTargets, WhatABlitDrawsDependsOnTheMaterialAndTheTarget) {
  kiln::Texture2D& white = kiln::Texture2D::whiteTexture(engine);
  RenderTexture& target = RenderTexture::GetTemporary(engine, 2, 2);

  auto& unshaded = engine.CreateObject<kiln::Material>("none");
  kiln::Graphics::Blit(&white, &target, &unshaded);
  EXPECT_EQ(target.GetPixel(0, 0), Color(0, 0, 0, 0)) << "no shader, no drawing";

  kiln::Material& tinted = ShadedMaterial();
  // The material's colour multiplies the source, and the source is white, so the target shows the
  // tint itself.
  tinted.set_color({1, 0.5f, 0, 1});
  kiln::Graphics::Blit(&white, &target, &tinted);
  EXPECT_EQ(target.GetPixel(1, 1), Color(1, 0.5f, 0, 1));

  // A null material is an error, not a request for the default drawing; that is what the call with
  // two arguments is for.
  EXPECT_THROW(kiln::Graphics::Blit(&white, &target, nullptr), std::invalid_argument);

  // Targets that receive nothing.
  RenderTexture& depth = RenderTexture::GetTemporary(engine, 2, 2, 24, RenderTextureFormat::Depth);
  kiln::Graphics::Blit(&white, &depth);
  EXPECT_EQ(depth.GetPixel(0, 0), Color(0, 0, 0, 0));
  // Marks the format as unsupported on this engine. GetTemporary still returns a target, but a
  // blit leaves it empty.
  engine.systemInfo().unsupportedRenderTextureFormats.insert(static_cast<int>(RenderTextureFormat::ARGBHalf));
  RenderTexture& half = RenderTexture::GetTemporary(engine, 2, 2, 0, RenderTextureFormat::ARGBHalf);
  kiln::Graphics::Blit(&white, &half);
  EXPECT_EQ(half.GetPixel(0, 0), Color(0, 0, 0, 0));
  kiln::Graphics::Blit(nullptr, &half);
  kiln::Graphics::Blit(&white, nullptr);  // the screen keeps nothing
}

TEST_F(RenderTargets, ReadPixelsCopiesFromTheActiveTarget) {
  auto& readback = engine.CreateObject<kiln::Texture2D>("r", 2, 2);
  EXPECT_FALSE(readback.ReadPixels(kiln::Rect(0, 0, 2, 2), 0, 0)) << "the screen has no pixels here";

  RenderTexture& target = RenderTexture::GetTemporary(engine, 3, 2, 0, RenderTextureFormat::ARGBHalf);
  target.SetPixel(1, 0, {2, 0.5f, 0, 1});  // half floats above 1 read as full
  target.SetPixel(2, 1, Color::blue);
  RenderTexture::set_active(engine, &target);
  // The 2x2 area starting at x = 1 lands at the texture's origin, so target pixel (1, 0) goes to
  // (0, 0) and (2, 1) to (1, 1). Channels are clamped and scaled: 2 becomes 255, and 0.5 is 127.5,
  // rounded to 128.
  ASSERT_TRUE(readback.ReadPixels(kiln::Rect(1, 0, 2, 2), 0, 0));
  EXPECT_EQ(readback.GetPixel32(0, 0), kiln::Color32(255, 128, 0, 255));
  EXPECT_EQ(readback.GetPixel32(1, 1), kiln::Color32(0, 0, 255, 255));

  // The target is 3 wide: the first area would end at x = 4, the second starts at -1 and the third
  // has no width. The source area must lie wholly inside the target and not be empty.
  for (const kiln::Rect& outside : {kiln::Rect(2, 0, 2, 2), kiln::Rect(-1, 0, 2, 2), kiln::Rect(0, 0, 0, 1)})
    EXPECT_FALSE(readback.ReadPixels(outside, 0, 0));
  // Placed at (1, 1) in a 2x2 texture, one of the four pixels fits. Overrunning the destination is
  // allowed, unlike overrunning the source.
  EXPECT_TRUE(readback.ReadPixels(kiln::Rect(0, 0, 2, 2), 1, 1)) << "pixels past the texture are dropped";

  kiln::Texture2D loose(2, 2);  // outside any engine
  // Fails although the fixture's engine has an active target: a texture built directly does not
  // fall back on the current engine.
  EXPECT_FALSE(loose.ReadPixels(kiln::Rect(0, 0, 2, 2), 0, 0));

  RenderTexture::set_active(engine, nullptr);
  EXPECT_EQ(RenderTexture::active(engine), nullptr);
  engine.DestroyImmediate(&target);
  RenderTexture::set_active(engine, nullptr);
}

TEST_F(RenderTargets, TheWhiteTextureIsOnePerEngineAndComesBack) {
  kiln::Texture2D& white = kiln::Texture2D::whiteTexture(engine);
  EXPECT_EQ(&kiln::Texture2D::whiteTexture(engine), &white);
  EXPECT_EQ(white.GetPixel32(3, 3), kiln::Color32(255, 255, 255, 255));
  engine.DestroyImmediate(&white);
  // A cached pointer to the destroyed texture would come back dead here, so the lookup has to
  // notice that and make a new one.
  kiln::Texture2D& again = kiln::Texture2D::whiteTexture(engine);
  EXPECT_TRUE(again.alive());
  EXPECT_EQ(again.GetPixel32(0, 0), kiln::Color32(255, 255, 255, 255));
}

// RGB24 drops the alpha it is given, whether written by pixel or in bulk: 40, 0 and 7 would all
// read as 255. The default format keeps it.
TEST(Texture2D, ATextureWithoutAlphaReadsOpaque) {
  kiln::Texture2D rgb(2, 1, kiln::TextureFormat::RGB24);
  rgb.SetPixel32(0, 0, {10, 20, 30, 40});
  const kiln::Color32 row[] = {{1, 2, 3, 0}, {4, 5, 6, 7}};
  kiln::Texture2D other(2, 1, kiln::TextureFormat::RGB24);
  ASSERT_TRUE(other.SetPixels32(row));
  EXPECT_EQ(rgb.GetPixel32(0, 0), kiln::Color32(10, 20, 30, 255));
  EXPECT_EQ(other.GetPixel32(0, 0), kiln::Color32(1, 2, 3, 255));
  kiln::Texture2D rgba(1, 1);
  rgba.SetPixel32(0, 0, {10, 20, 30, 40});
  EXPECT_EQ(rgba.GetPixel32(0, 0).a, 40);
}

}  // namespace
}  // namespace vorn_test
