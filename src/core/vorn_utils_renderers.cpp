// Cameras, mesh filters, renderers, render settings and the physics switch.

#include <string>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"
#include "kiln/physics_settings.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"

namespace vorn {

using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::kTag;

void VornUtils::UpdateMarchLineUV(kiln::MeshFilter* meshFilter, float x1, float x2, float x3, float x4) {
  // The shared mesh is tested before mesh() is called, so the pointer taken below is not asked of
  // a filter that has none.
  if (!meshFilter || !meshFilter->alive() || !meshFilter->sharedMesh()) return;
  kiln::Mesh* mesh = meshFilter->mesh();
  // The assignment below writes exactly eight uv pairs, so any other vertex count is refused and
  // the mesh is left as it was.
  if (mesh->vertexCount() != 8) {
    VornLog::Warning(kTag, fmt::format("UpdateMarchLineUV: the mesh has {} vertices, not the 8 of a line",
                                       mesh->vertexCount()));
    return;
  }
  // Each x serves two neighbouring vertices, one at v 0.25 and one at v 0.75. The mesh must
  // therefore order its vertices as four such pairs along the line.
  mesh->uv = {{x1, 0.25f}, {x1, 0.75f}, {x2, 0.25f}, {x2, 0.75f},
              {x3, 0.25f}, {x3, 0.75f}, {x4, 0.25f}, {x4, 0.75f}};
}

void VornUtils::SetRendererShadowCastingMode(kiln::Renderer* renderer, int32_t mode) {
  if (!renderer || !renderer->alive()) return;
  // A static_cast to the enum checks nothing, so the range is tested first; a bad mode is logged
  // and the renderer keeps its current one.
  if (mode < 0 || mode > 3) {
    VornLog::Warning(kTag, fmt::format("SetRendererShadowCastingMode: no shadow casting mode {}", mode));
    return;
  }
  renderer->shadowCastingMode = static_cast<kiln::ShadowCastingMode>(mode);
}

// Changes the setting on the current engine only.
void VornUtils::SetPhysicsAutoSimulation(bool active) {
  kiln::PhysicsSettings::Of(CurrentEngine()).autoSimulation = active;
}

// Type 2 turns on the UI texture, 1 the camera texture and 0 neither, so at most one is on after
// any of these. The scale goes only to the downsampling field of the chosen kind, and type 0
// ignores it. Any other type leaves all settings as they were.
void VornUtils::SetSupportsCameraTransparentTexture(int32_t type, float scale) {
  auto& settings = kiln::RenderPipelineSettings::Of(CurrentEngine());
  switch (type) {
    case 2:
      settings.supportsUITransparentTexture = true;
      settings.supportsCameraTransparentTexture = false;
      settings.uiTransparentDownsampling = scale;
      break;
    case 1:
      settings.supportsUITransparentTexture = false;
      settings.supportsCameraTransparentTexture = true;
      settings.transparentDownsampling = scale;
      break;
    case 0:
      settings.supportsUITransparentTexture = false;
      settings.supportsCameraTransparentTexture = false;
      break;
    default:
      break;
  }
}

// Does not look for a Volume already on the object. A null or dead object gives null.
kiln::Volume* VornUtils::AddVolumeComponent(kiln::GameObject* obj) {
  if (!obj || !obj->alive()) return nullptr;
  return &obj->AddComponent<kiln::Volume>();
}

void VornUtils::OutPutLightProbos(const kiln::Vector3& position, const std::string& extreInfo) {
  kiln::Engine& engine = CurrentEngine();
  const kiln::SphericalHarmonicsL2 sh = kiln::LightProbes::Of(engine).GetInterpolatedProbe(position);
  for (int i = 0; i < 8; ++i)
    engine.debug().Log(fmt::format("========set LightProbes Test==========={}     {}", extreInfo, sh(0, i)));
}

// The list comes back empty with room reserved: capacity 100 still means size 0, so elements must
// be appended, not written by index. The length check also keeps a negative number from turning
// into a huge size_t in reserve.
std::vector<kiln::Color32> VornUtils::CreateColorList(int32_t capacity) {
  vorn_utils_detail::CheckLength("list capacity", capacity);
  std::vector<kiln::Color32> list;
  list.reserve(static_cast<size_t>(capacity));
  return list;
}

std::vector<kiln::Vector2> VornUtils::CreateVector2List(int32_t capacity) {
  vorn_utils_detail::CheckLength("list capacity", capacity);
  std::vector<kiln::Vector2> list;
  list.reserve(static_cast<size_t>(capacity));
  return list;
}

// Returns the object that carries the camera, not the camera component.
kiln::GameObject* VornUtils::CreateCamera(const std::string& name, const std::string& tag) {
  kiln::GameObject& go = CurrentEngine().CreateGameObject(name);
  go.set_tag(tag);
  go.AddComponent<kiln::Camera>();
  return &go;
}

}  // namespace vorn
