/*
 * Instantiates a loaded template, settles whether parent or instance keeps the loader's reference,
 * then reports through the callback.
 */
#include "res/object_loadeds.h"

#include "kiln/assets/object_template.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void GameObjectLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) {
    kiln::GameObject* under = parent.get();
    auto* prefab = dynamic_cast<kiln::GameObject*>(resultObj.object());
    // A destroyed parent and one never asked for both read as null; hasParent tells them apart,
    // and only the first drops the request.
    if (hasParent && !under) {
      loader->Release();
    } else if (prefab) {
      kiln::GameObject& made = kiln::Instantiate(*prefab);
      made.set_name(prefab->name());
      go = &made;
      LoadedTargets& targets = LoadedTargets::Current();
      targets.Register(hasParent && cacheOnParent ? *under : made, loader);
      if (hasParent) targets.AddChild(*under, made);
    } else {
      loader->Release();
    }
  }
  // Reached on failure and without a loader too, so the callback must accept a null instance.
  if (callback) callback(go.get() != nullptr, go.get(), loader, url);
}

void GameObjectLoaded::Reset() {
  AbstractLoaded::Reset();
  go.reset();
  parent.reset();
  hasParent = false;
  cacheOnParent = false;
}

}  // namespace vorn
