// The half-float render-texture test.

#include <string_view>

#include "core/service_registry.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/assets/material.h"
#include "kiln/assets/shader.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/graphics.h"
#include "kiln/render_texture.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::State;

constexpr int kProbeSize = 4;
constexpr std::string_view kProbeShader = "Unlit/Transparent Colored";
constexpr kiln::Color32 kOpaqueWhite{255, 255, 255, 255};

// Draws the white texture into a half-float target and reads it back: a
// device that cannot really render the format gives something else. The
// probe's material and read-back texture are destroyed at once; only the
// answer is kept.
bool ProbeReadsBackWhite(kiln::Engine& engine) {
  auto& target = kiln::RenderTexture::GetTemporary(engine, kProbeSize, kProbeSize, 0, kiln::RenderTextureFormat::ARGBHalf);
  target.filterMode = kiln::FilterMode::Bilinear;
  auto& material = engine.CreateObject<kiln::Material>("ARGBHalfProbe", ServiceRegistry::Instance().resources().LoadShader(kProbeShader));
  kiln::Graphics::Blit(&kiln::Texture2D::whiteTexture(engine), &target, &material);
  kiln::RenderTexture::set_active(engine, &target);
  auto& readback =
      engine.CreateObject<kiln::Texture2D>("ARGBHalfProbe", kProbeSize, kProbeSize, kiln::TextureFormat::ARGB32, false);
  readback.ReadPixels(kiln::Rect(0, 0, kProbeSize, kProbeSize), 0, 0);
  readback.Apply();
  kiln::RenderTexture::set_active(engine, nullptr);
  kiln::RenderTexture::ReleaseTemporary(&target);
  const bool white = readback.GetPixel32(0, 0) == kOpaqueWhite;
  engine.DestroyImmediate(&material);
  engine.DestroyImmediate(&readback);
  return white;
}

}  // namespace

bool VornUtils::IsSupportARGBHalf() {
  kiln::Engine& engine = CurrentEngine();
  auto& state = State();
  const bool engine_supports =
      engine.systemInfo().SupportsRenderTextureFormat(static_cast<int>(kiln::RenderTextureFormat::ARGBHalf));
  if (engine_supports && !state.support_argb_half) {
    const bool white = ProbeReadsBackWhite(engine);
    engine.debug().Log(white ? "RenderTexture Support ARGBHalf Success" : "RenderTexture Support ARGBHalf Error");
    state.support_argb_half = white;
    return white;
  }
  // A stored failure is not probed again.
  if (state.support_argb_half.value_or(false)) return true;
  engine.debug().Log("RenderTexture Not Support ARGBHalf");
  return false;
}

}  // namespace vorn
