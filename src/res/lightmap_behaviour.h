#pragma once
// LightmapBehaviour: applies a SceneData to the running scene and points
// the mesh renderers under its object at their lightmaps.
//
// The scene's lightmap list is shared by every behaviour set up in it, so
// a set-up adds its lightmaps to the list (reusing an entry that holds the
// same colour map and shadow mask) and translates its references' indices,
// instead of replacing a list other behaviours index into. The render
// settings and the light probes are the scene's: the last set-up wins.
//
// References are matched to renderers by path when any reference has a
// path, else by name when any has a name (references with neither are
// skipped then, as are empty paths in path mode), else by index; an index
// beyond the renderers, or a lightmap index the asset does not hold, is
// skipped. Main thread only.

#include <vector>

#include "kiln/behaviour.h"
#include "kiln/object.h"
#include "kiln/rendering.h"
#include "res/scene_data.h"

namespace vorn {

class LightmapBehaviour : public kiln::Behaviour {
 public:
  std::vector<RendererRef> RendererRefs;
  std::vector<kiln::Ref<kiln::MeshRenderer>> MeshRenderers;

  void SetupLightmap(SceneData* sceneData);
  void ResetLightmaps();
  // A renderer that exists and a reference with a lightmap: the renderer
  // takes the lightmap's scene index and the scale and offset.
  void SetMeshRendererByRef(kiln::MeshRenderer* renderer, const RendererRef& rf);

  // Where each of the asset's lightmaps sits in the scene's list.
  const std::vector<int>& SceneLightmapIndices() const { return scene_indices_; }

 private:
  std::vector<int> scene_indices_;
};

}  // namespace vorn
