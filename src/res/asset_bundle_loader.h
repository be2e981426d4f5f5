#pragma once
// AssetBundleLoader: loads one asset package after the packages it depends
// on (from the manifest), from the downloaded-resource folder or the
// application package, downloading it first when it is marked for lazy
// download. It also holds the manifest for the whole resource layer.
//
// Package names come from the manifest and from scripts: each is a
// contained relative path, checked before anything is opened. A package
// that depends on itself, directly or through others, fails instead of
// waiting on itself. Failures finish the load with none and log a line
// tagged with the class name. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/expected.h"
#include "kiln/object.h"
#include "kiln/routine.h"
#include "res/abstract_loader.h"
#include "res/download_queue.h"
#include "res/res_module.h"
#include "res/res_info.h"

namespace kiln {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleManifest;
}  // namespace kiln

namespace vorn {


class AssetBundleLoader : public AbstractLoader {
 public:
  // Takes a reference.
  static kiln::Expected<std::shared_ptr<AssetBundleLoader>> Loader(std::string_view url, LoaderMode loaderMode);

  // Loads the manifest of the build platform once (again with `reload`).
  static bool LoadManifest(bool reload);
  static bool ReloadManifest() { return LoadManifest(true); }
  static void Clear();
  // The current manifest, or null before LoadManifest succeeded.
  static kiln::AssetBundleManifest* Manifest();
  // Empty for a package the manifest does not list, or without a manifest.
  static std::vector<std::string> GetABDependencies(std::string_view url);
  static std::vector<std::string> GetAllABDependencies(std::string_view url);

  // The package of the pending asynchronous open (completed now), or null.
  kiln::AssetBundle* AbortAsync();
  void OnFinish(const LoaderResult& resultObj) override;
  void ForceDispose() override;

  // The path a package is opened by: inside the application package
  // through "jar:" and the file protocol.
  static std::string OpenPath(const ResInfo& info);

 protected:
  void Init(std::string url, std::type_index type, LoaderMode loaderMode) override;
  void Load() override;
  void LoadAsync() override;
  void DoDispose() override;
  bool IsAssetBundleLoader() const override { return true; }

 private:
  // `self` keeps the loader alive while its routine runs.
  kiln::Routine LoadRoutine(std::shared_ptr<AssetBundleLoader> self);
  kiln::Routine WaitForDownload(std::shared_ptr<PendingDownload> download);
  // Queues a lazy download; null (logged) when the queue refuses it.
  std::shared_ptr<PendingDownload> QueueDownload(const ResModule::LazyDownload& lazy, bool forSyncLoad);
  std::shared_ptr<AssetBundleLoader> StartDependency(const std::string& url);
  bool DependsOnItself() const;
  // Opens the package synchronously; null (logged) on failure.
  kiln::AssetBundle* OpenNow(const std::string& path);

  std::shared_ptr<kiln::AssetBundleCreateRequest> request_;
};

// Loads the manifest asset "AssetBundleManifest" from the package named
// after the build platform, and keeps that package open until disposed.
class AssetBundleManifestLoader : public AbstractLoader {
 public:
  static kiln::Expected<std::shared_ptr<AssetBundleManifestLoader>> Loader(std::string_view url,
                                                                           LoaderMode loaderMode);
  kiln::AssetBundleManifest* Res() const;

 protected:
  void Load() override;
  void LoadAsync() override;
  void DoDispose() override;

 private:
  kiln::Routine LoadRoutine(std::shared_ptr<AssetBundleManifestLoader> self);

  kiln::Ref<kiln::AssetBundle> manifest_bundle_;
};

}  // namespace vorn
