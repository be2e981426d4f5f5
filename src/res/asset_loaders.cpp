#include "res/asset_loaders.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/kiln_thread_detect.h"
#include "core/vorn_log.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/bundle_requests.h"
#include "res/asset_bundle_loader.h"
#include "res/asset_unloads.h"
#include "res/res_module.h"

namespace vorn {

void PackagedAssetLoader::Init(std::string url, std::type_index type, LoaderMode loaderMode) {
  AbstractLoader::Init(std::move(url), type, loaderMode);
  SetDependency(
      Dependency(typeid(AssetBundleLoader), ResModule::GetABUrl(Url(), false), typeid(kiln::AssetBundle), false));
}

std::shared_ptr<AssetBundleLoader> PackagedAssetLoader::StartPackage(LoaderMode mode) {
  auto loader = AssetBundleLoader::Loader(dependency()->Url, mode);
  if (!loader) return nullptr;
  (*loader)->UseDownloadGroup = UseDownloadGroup;
  (*loader)->Start();
  return *loader;
}

kiln::Routine PackagedAssetLoader::WaitForPackage(std::shared_ptr<AssetBundleLoader> package) {
  if (package)
    while (!package->IsCompleted()) co_await kiln::NextFrame();
}

kiln::AssetBundle* PackagedAssetLoader::TakePackage(const std::shared_ptr<AssetBundleLoader>& package) {
  Dependency record = *dependency();
  record.IsSuccess = package && package->IsSuccess();
  SetDependency(record);
  return record.IsSuccess ? package->GetResultObject<kiln::AssetBundle>() : nullptr;
}

// --- one asset --------------------------------------------------------------------------

kiln::Expected<std::shared_ptr<AssetLoader>> AssetLoader::Loader(std::string_view url, std::type_index type,
                                                                 LoaderMode loaderMode) {
  return AutoNew<AssetLoader>(url, type, loaderMode);
}

void AssetLoader::Load() {
  // The main-thread watchdog's trail through a synchronous load.
  const auto breadcrumb = [this](int32_t step) {
    KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, step, Url());
  };
  breadcrumb(1);
  auto package = StartPackage(LoaderMode::Sync);
  breadcrumb(2);
  kiln::AssetBundle* bundle = TakePackage(package);
  kiln::Object* asset = nullptr;
  if (dependency()->IsSuccess) {
    breadcrumb(3);
    if (bundle) {
      try {
        breadcrumb(4);
        const std::string name = ResModule::GetResName(Url());
        std::string where = Url();
        where.append("    ").append(name);
        KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, 41, where);
        asset = bundle->LoadAsset(name, Type());
        breadcrumb(42);
      } catch (const std::exception& e) {
        VornLog::Error("AssetLoader", e.what());
      }
    }
  }
  breadcrumb(5);
  OnFinish(asset);
  breadcrumb(6);
}

void AssetLoader::LoadAsync() {
  ResModule::RunLoad(*this, LoadRoutine(std::static_pointer_cast<AssetLoader>(shared_from_this())));
}

kiln::Routine AssetLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetLoader> self) {
  auto package = StartPackage(LoaderMode::Async);
  co_await WaitForPackage(package);
  kiln::AssetBundle* bundle = TakePackage(package);
  if (!bundle) {
    OnFinish(LoaderResult());
    co_return;
  }
  auto request = bundle->LoadAssetAsync(ResModule::GetResName(Url()), Type());
  auto done = kiln::WaitFor(request);
  co_await std::move(done);
  OnFinish(request->asset());
}

void AssetLoader::OnFinish(const LoaderResult& resultObj) {
  AbstractLoader::OnFinish(resultObj);
  if (IsTrulySuccess()) AssetUnloads::Hold(ResultObject().object());
}

void AssetLoader::DoDispose() {
  if (IsTrulySuccess()) AssetUnloads::Drop(ResultObject().object());
}

// --- every asset of a type ---------------------------------------------------------------------

kiln::Expected<std::shared_ptr<AssetsLoader>> AssetsLoader::Loader(std::string_view url, std::type_index type,
                                                                   LoaderMode loaderMode) {
  return AutoNew<AssetsLoader>(url, type, loaderMode);
}

LoaderResult AssetsLoader::ExactlyOfType(const std::vector<kiln::Object*>& objects) const {
  std::vector<kiln::Object*> kept;
  for (kiln::Object* object : objects)
    if (object && std::type_index(typeid(*object)) == Type()) kept.push_back(object);
  if (kept.empty()) VornLog::Warning(ClassName(), "no asset of the type asked for in [{0}].", Url());
  return LoaderResult(kept);
}

void AssetsLoader::Load() {
  kiln::AssetBundle* bundle = TakePackage(StartPackage(LoaderMode::Sync));
  if (!bundle) {
    OnFinish(LoaderResult());
    return;
  }
  OnFinish(ExactlyOfType(IsSingleFile ? bundle->LoadAssetWithSubAssets(ResModule::GetResName(Url()), Type())
                                      : bundle->LoadAllAssets(Type())));
}

void AssetsLoader::LoadAsync() {
  ResModule::RunLoad(*this, LoadRoutine(std::static_pointer_cast<AssetsLoader>(shared_from_this())));
}

kiln::Routine AssetsLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetsLoader> self) {
  auto package = StartPackage(LoaderMode::Async);
  co_await WaitForPackage(package);
  kiln::AssetBundle* bundle = TakePackage(package);
  if (!bundle) {
    OnFinish(LoaderResult());
    co_return;
  }
  auto request = IsSingleFile ? bundle->LoadAssetWithSubAssetsAsync(ResModule::GetResName(Url()), Type())
                              : bundle->LoadAllAssetsAsync(Type());
  auto done = kiln::WaitFor(request);
  co_await std::move(done);
  OnFinish(ExactlyOfType(request->allAssets()));
}

void AssetsLoader::OnFinish(const LoaderResult& resultObj) {
  AbstractLoader::OnFinish(resultObj);
  if (!IsTrulySuccess() || !AssetUnloads::IsUnloadedSingly(Type())) return;
  if (const auto* objects = ResultObject().objects())
    for (const auto& object : *objects) AssetUnloads::Hold(object.get());
}

void AssetsLoader::DoDispose() {
  if (!IsTrulySuccess() || !AssetUnloads::IsUnloadedSingly(Type())) return;
  if (const auto* objects = ResultObject().objects())
    for (const auto& object : *objects) AssetUnloads::Drop(object.get());
}

}  // namespace vorn
