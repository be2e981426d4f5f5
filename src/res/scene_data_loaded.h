#pragma once
// The record of a request for a scene's lighting data: the SceneData goes
// to the LightmapBehaviour of `go` (added when missing), and `go` keeps the
// loader's reference. The callback is never called. Main thread only.

#include "kiln/game_object.h"
#include "kiln/object.h"
#include "res/abstract_loaded.h"

namespace vorn {

class SceneDataLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;

  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

}  // namespace vorn
