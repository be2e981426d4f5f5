// Cameras, mesh filters and renderers.

#include <string>

#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"
#include "kiln/rendering.h"

namespace vorn {

using vorn_utils_detail::CurrentEngine;

namespace {
constexpr std::string_view kTag = "VornUtils";
}  // namespace

void VornUtils::UpdateMarchLineUV(kiln::MeshFilter* meshFilter, float x1, float x2, float x3, float x4) {
  if (!meshFilter || !meshFilter->alive() || !meshFilter->sharedMesh()) return;
  kiln::Mesh* mesh = meshFilter->mesh();
  if (mesh->vertexCount() != 8) {
    VornLog::Warning(kTag, "UpdateMarchLineUV: the mesh has " + std::to_string(mesh->vertexCount()) +
                               " vertices, not the 8 of a line");
    return;
  }
  mesh->uv = {{x1, 0.25f}, {x1, 0.75f}, {x2, 0.25f}, {x2, 0.75f},
              {x3, 0.25f}, {x3, 0.75f}, {x4, 0.25f}, {x4, 0.75f}};
}

void VornUtils::SetRendererShadowCastingMode(kiln::Renderer* renderer, int32_t mode) {
  if (!renderer || !renderer->alive()) return;
  if (mode < 0 || mode > 3) {
    VornLog::Warning(kTag, "SetRendererShadowCastingMode: no shadow casting mode " + std::to_string(mode));
    return;
  }
  renderer->shadowCastingMode = static_cast<kiln::ShadowCastingMode>(mode);
}

kiln::GameObject* VornUtils::CreateCamera(const std::string& name, const std::string& tag) {
  kiln::GameObject& go = CurrentEngine().CreateGameObject(name);
  go.set_tag(tag);
  go.AddComponent<kiln::Camera>();
  return &go;
}

}  // namespace vorn
