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
namespace {

Dependency PackageOf(const std::string& url) {
  return Dependency(typeid(AssetBundleLoader), ResModule::GetABUrl(url, false), typeid(kiln::AssetBundle), false);
}

// The package loader, started in `mode` with the requester's group flag.
std::shared_ptr<AssetBundleLoader> StartPackage(const AbstractLoader& requester, LoaderMode mode) {
  auto loader = AssetBundleLoader::Loader(requester.dependency()->Url, mode);
  if (!loader) return nullptr;
  (*loader)->UseDownloadGroup = requester.UseDownloadGroup;
  (*loader)->Start();
  return *loader;
}

bool StartRoutineOnModule(AbstractLoader& loader, kiln::Routine routine) {
  ResModule* module = ResModule::Instance();
  if (!module) {
    VornLog::Error(loader.ClassName(), "no resource module for [{0}].", loader.Url());
    return false;
  }
  module->StartRoutine(std::move(routine));
  return true;
}

}  // namespace

// --- one asset --------------------------------------------------------------------------

kiln::Expected<std::shared_ptr<AssetLoader>> AssetLoader::Loader(std::string_view url, std::type_index type,
                                                                 LoaderMode loaderMode) {
  return AutoNew<AssetLoader>(url, type, loaderMode);
}

void AssetLoader::Init(std::string url, std::type_index type, LoaderMode loaderMode) {
  AbstractLoader::Init(std::move(url), type, loaderMode);
  SetDependency(PackageOf(Url()));
}

void AssetLoader::Load() {
  // The main-thread watchdog's trail through a synchronous load.
  const auto breadcrumb = [this](int32_t step) {
    KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType::AssetLoaderLoad, step, Url());
  };
  breadcrumb(1);
  auto package = StartPackage(*this, LoaderMode::Sync);
  breadcrumb(2);
  auto record = *dependency();
  record.IsSuccess = package && package->IsSuccess();
  SetDependency(record);
  kiln::Object* asset = nullptr;
  if (record.IsSuccess) {
    breadcrumb(3);
    if (auto* bundle = package->GetResultObject<kiln::AssetBundle>()) {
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
  if (!StartRoutineOnModule(*this, LoadRoutine(std::static_pointer_cast<AssetLoader>(shared_from_this()))))
    OnFinish(LoaderResult());
}

kiln::Routine AssetLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetLoader> self) {
  auto package = StartPackage(*this, LoaderMode::Async);
  if (package)
    while (!package->IsCompleted()) co_await kiln::NextFrame();
  auto record = *dependency();
  record.IsSuccess = package && package->IsSuccess();
  SetDependency(record);
  auto* bundle = record.IsSuccess ? package->GetResultObject<kiln::AssetBundle>() : nullptr;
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

void AssetsLoader::Init(std::string url, std::type_index type, LoaderMode loaderMode) {
  AbstractLoader::Init(std::move(url), type, loaderMode);
  SetDependency(PackageOf(Url()));
}

LoaderResult AssetsLoader::ExactlyOfType(const std::vector<kiln::Object*>& objects) const {
  std::vector<kiln::Object*> kept;
  for (kiln::Object* object : objects)
    if (object && std::type_index(typeid(*object)) == Type()) kept.push_back(object);
  if (kept.empty()) VornLog::Warning(ClassName(), "no asset of the type asked for in [{0}].", Url());
  return LoaderResult(kept);
}

void AssetsLoader::Load() {
  auto package = StartPackage(*this, LoaderMode::Sync);
  auto record = *dependency();
  record.IsSuccess = package && package->IsSuccess();
  SetDependency(record);
  auto* bundle = record.IsSuccess ? package->GetResultObject<kiln::AssetBundle>() : nullptr;
  if (!bundle) {
    OnFinish(LoaderResult());
    return;
  }
  OnFinish(ExactlyOfType(IsSingleFile ? bundle->LoadAssetWithSubAssets(ResModule::GetResName(Url()), Type())
                                      : bundle->LoadAllAssets(Type())));
}

void AssetsLoader::LoadAsync() {
  if (!StartRoutineOnModule(*this, LoadRoutine(std::static_pointer_cast<AssetsLoader>(shared_from_this()))))
    OnFinish(LoaderResult());
}

kiln::Routine AssetsLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<AssetsLoader> self) {
  auto package = StartPackage(*this, LoaderMode::Async);
  if (package)
    while (!package->IsCompleted()) co_await kiln::NextFrame();
  auto record = *dependency();
  record.IsSuccess = package && package->IsSuccess();
  SetDependency(record);
  auto* bundle = record.IsSuccess ? package->GetResultObject<kiln::AssetBundle>() : nullptr;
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
