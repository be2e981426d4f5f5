#pragma once
// SceneLoader makes a scene's package ready: it opens the package holding
// the scene path (downloading it first when it is marked for download on
// demand) and, asynchronously, lets the package prepare the scene's entry.
// Its result is a placeholder object that only says "ready", destroyed
// with the loader; like the asset loaders it holds a reference on the
// package loader while it lives, so the package stays open while the scene
// is. Main thread only.

#include <memory>
#include <string_view>
#include <typeindex>

#include "kiln/expected.h"
#include "kiln/object.h"
#include "kiln/routine.h"
#include "res/asset_loaders.h"

namespace vorn {

// The placeholder result of a ready scene package.
class ScenePackageReady : public kiln::Object {};

class SceneLoader : public PackagedAssetLoader {
 public:
  // Takes a reference.
  static kiln::Expected<std::shared_ptr<SceneLoader>> Loader(std::string_view url, std::type_index type,
                                                             LoaderMode loaderMode);

 protected:
  void Load() override;
  void LoadAsync() override;
  void DoDispose() override;

 private:
  void FinishReady();
  kiln::Routine LoadRoutine(std::shared_ptr<SceneLoader> self);

  kiln::Ref<ScenePackageReady> placeholder_;
};

}  // namespace vorn
