// The half-float render-texture test.

#include <vector>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/assets/material.h"
#include "kiln/assets/shader.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::State;

constexpr int kRenderTextureARGBHalf = 2;
constexpr int kProbeSize = 4;
constexpr std::string_view kProbeShader = "Unlit/Transparent Colored";
constexpr kiln::Color32 kOpaqueWhite{255, 255, 255, 255};

// Copies the white texture through the probe material into a 4x4 target
// and reads it back. The stand-in draws on the CPU: a material without a
// shader draws nothing, leaving the target transparent black.
bool ProbeReadsBackWhite(kiln::Engine& engine) {
  kiln::Shader* shader = kiln::Shader::Find(engine, kProbeShader);
  auto& material = engine.CreateObject<kiln::Material>("ARGBHalfProbe", shader);
  auto& readback = engine.CreateObject<kiln::Texture2D>("ARGBHalfProbe", kProbeSize, kProbeSize,
                                                         kiln::TextureFormat::ARGB32, false);
  const std::vector<kiln::Color32> drawn(kProbeSize * kProbeSize,
                                         material.shader() ? kOpaqueWhite : kiln::Color32{0, 0, 0, 0});
  readback.SetPixels32(drawn);
  readback.Apply();
  const bool white = readback.GetPixel32(0, 0) == kOpaqueWhite;
  engine.DestroyImmediate(&material);
  engine.DestroyImmediate(&readback);
  return white;
}

}  // namespace

bool VornUtils::IsSupportARGBHalf() {
  kiln::Engine& engine = CurrentEngine();
  auto& state = State();
  if (engine.systemInfo().SupportsRenderTextureFormat(kRenderTextureARGBHalf) && !state.support_argb_half) {
    const bool white = ProbeReadsBackWhite(engine);
    engine.debug().Log(white ? "RenderTexture Support ARGBHalf Success" : "RenderTexture Support ARGBHalf Error");
    state.support_argb_half = white;
  }
  if (state.support_argb_half.value_or(false)) return true;
  engine.debug().Log("RenderTexture Not Support ARGBHalf");
  return false;
}

}  // namespace vorn
