/*
 * Brings a scene's package to readiness and reports it with a placeholder object, or with an empty
 * result when the package cannot be taken. The synchronous and the coroutine path both end in one
 * OnFinish call.
 */
#include "res/scene_loader.h"

#include "kiln/engine.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/bundle_requests.h"
#include "res/asset_bundle_loader.h"
#include "res/res_module.h"

namespace vorn {

kiln::Expected<std::shared_ptr<SceneLoader>> SceneLoader::Loader(std::string_view url, std::type_index type,
                                                                 LoaderMode loaderMode) {
  return AutoNew<SceneLoader>(url, type, loaderMode);
}

void SceneLoader::FinishReady() {
  if (!placeholder_) placeholder_ = &engine().CreateObject<ScenePackageReady>("ScenePackageReady");
  OnFinish(placeholder_.get());
}

void SceneLoader::Load() {
  if (TakePackage(StartPackage(LoaderMode::Sync))) {
    FinishReady();
  } else {
    OnFinish(LoaderResult());
  }
}

void SceneLoader::LoadAsync() {
  ResModule::RunLoad(*this, LoadRoutine(std::static_pointer_cast<SceneLoader>(shared_from_this())));
}

// `self` is never read: the coroutine frame holds it, which keeps the loader alive across both
// waits.
kiln::Routine SceneLoader::LoadRoutine([[maybe_unused]] std::shared_ptr<SceneLoader> self) {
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
  FinishReady();
}

void SceneLoader::DoDispose() {
  // The engine owns the placeholder, so it is destroyed explicitly before the reference is
  // cleared.
  if (placeholder_) engine().DestroyImmediate(placeholder_.get());
  placeholder_.reset();
}

}  // namespace vorn
