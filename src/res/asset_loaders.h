#pragma once
// AssetLoader loads one named asset of a type from the package holding its
// path; AssetsLoader every asset of exactly that type from the package (or
// from the path's own entry). Both hold a reference on the package loader
// for as long as they live, so the package stays open while its assets are
// in use. A missing asset fails an AssetLoader; an AssetsLoader succeeds
// with an empty list and warns with the path. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "kiln/expected.h"
#include "kiln/routine.h"

namespace kiln {
class AssetBundle;
}
#include "res/abstract_loader.h"

namespace vorn {

class AssetBundleLoader;

// What both loaders share: the package of the path as their dependency,
// loaded in a given mode, and their asynchronous work on the module.
class PackagedAssetLoader : public AbstractLoader {
 protected:
  void Init(std::string url, std::type_index type, LoaderMode loaderMode) override;
  // Starts the package loader with the requester's group flag.
  std::shared_ptr<AssetBundleLoader> StartPackage(LoaderMode mode);
  // Waits for the package to complete.
  static kiln::Routine WaitForPackage(std::shared_ptr<AssetBundleLoader> package);
  // Notes the package's success on the dependency; its package, or null.
  kiln::AssetBundle* TakePackage(const std::shared_ptr<AssetBundleLoader>& package);
};

class AssetLoader : public PackagedAssetLoader {
 public:
  // Takes a reference.
  static kiln::Expected<std::shared_ptr<AssetLoader>> Loader(std::string_view url, std::type_index type,
                                                             LoaderMode loaderMode);
  void OnFinish(const LoaderResult& resultObj) override;

 protected:
  void Load() override;
  void LoadAsync() override;
  void DoDispose() override;

 private:
  // `self` keeps the loader alive while its routine runs.
  kiln::Routine LoadRoutine(std::shared_ptr<AssetLoader> self);
};

class AssetsLoader : public PackagedAssetLoader {
 public:
  static kiln::Expected<std::shared_ptr<AssetsLoader>> Loader(std::string_view url, std::type_index type,
                                                              LoaderMode loaderMode);
  void OnFinish(const LoaderResult& resultObj) override;

  // Set before Start: the sub-assets of the path's own entry only.
  bool IsSingleFile = false;

 protected:
  void Load() override;
  void LoadAsync() override;
  void DoDispose() override;

 private:
  kiln::Routine LoadRoutine(std::shared_ptr<AssetsLoader> self);
  // Keeps the objects whose class is exactly Type; warns when none is.
  LoaderResult ExactlyOfType(const std::vector<kiln::Object*>& objects) const;
};

}  // namespace vorn
