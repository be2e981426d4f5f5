#pragma once
// The steps of a finished record that belong to the resource cache: keeping
// the request's loader reference on the target until the target is
// destroyed (the CacheNoClear keeper of the release-on-destroy
// bookkeeping), removing a widget's loading indicator, and putting a new
// instance under its parent. The resource cache installs its own for the
// current engine; until then each step is logged as missing and does
// nothing, so a reference to be kept stays held. Main thread only.

#include <memory>

namespace kiln {
class GameObject;
}
namespace quarl {
class UIWidget;
}

namespace vorn {

class AbstractLoader;

class LoadedTargets {
 public:
  LoadedTargets() = default;
  LoadedTargets(const LoadedTargets&) = delete;
  LoadedTargets& operator=(const LoadedTargets&) = delete;
  virtual ~LoadedTargets() = default;

  // `target` holds the loader's reference until it is destroyed.
  virtual void Register(kiln::GameObject& target, const std::shared_ptr<AbstractLoader>& loader);
  // The same for a widget's object; a refill may know the reference kept.
  virtual void RegisterOnWidget(quarl::UIWidget& widget, const std::shared_ptr<AbstractLoader>& loader);
  virtual void RemoveLoadingSprite(quarl::UIWidget& widget);
  // Puts `go` under `parent` with the parent's layer and a reset transform.
  virtual void AddChild(kiln::GameObject& parent, kiln::GameObject& go);

  // The installed one of the current engine, or the logging default.
  static LoadedTargets& Current();
  static void Install(std::unique_ptr<LoadedTargets> targets);
};

// The ending of a record whose object holds the result: the loader's
// reference is kept on `holder` while it exists, else given back. True
// when kept.
bool KeepOnHolder(kiln::GameObject* holder, const std::shared_ptr<AbstractLoader>& loader);

}  // namespace vorn
