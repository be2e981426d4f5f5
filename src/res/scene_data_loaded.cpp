/*
 * Finishes a lighting request: the loaded SceneData is applied to the target object and the
 * loader's reference is handed on to it, or released at once when either is missing.
 */
#include "res/scene_data_loaded.h"

#include "res/abstract_loader.h"
#include "res/lightmap_behaviour.h"
#include "res/loaded_targets.h"
#include "res/scene_data.h"

namespace vorn {

void SceneDataLoaded::OnLoaded(const std::string&, bool, const LoaderResult& resultObj,
                               const std::shared_ptr<AbstractLoader>& loader) {
  if (!loader) return;
  // A result without an object casts to null, so a failed load needs no separate check of the
  // success flag.
  auto* data = dynamic_cast<SceneData*>(resultObj.object());
  kiln::GameObject* target = go.get();
  if (!target || !data) {
    loader->Release();
    return;
  }
  auto* behaviour = target->GetComponent<LightmapBehaviour>();
  if (!behaviour) behaviour = &target->AddComponent<LightmapBehaviour>();
  behaviour->SetupLightmap(data);
  LoadedTargets::Current().Register(*target, loader);
}

void SceneDataLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
}

}  // namespace vorn
