/*
 * Runs a load from request to disposal, leaving the pools and the unused lists to LoaderRegistry.
 * Records are enlisted with AddLoaded, then Start either calls them back from a stored result or
 * begins the work, which ends in OnFinish. That step moves a successful loader to the cache, or
 * abandons it when an equal one is cached already, and answers the records last. Release counts
 * references down and, at zero, disposes of the loader or offers it to the unused list. Dispose
 * takes it out of its pool and releases its dependencies.
 */
#include "res/abstract_loader.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/vorn_conf.h"
#include "core/vorn_log.h"
#include "kiln/assets/resources.h"
#include "kiln/engine.h"
#include "res/abstract_loaded.h"
#include "res/loader_registry.h"
#include "res/web_manager.h"

namespace vorn {

AbstractLoader::AbstractLoader() = default;
AbstractLoader::~AbstractLoader() = default;

// --- obtaining loaders ---------------------------------------------------------

kiln::Expected<std::shared_ptr<AbstractLoader>> AbstractLoader::AutoNewOf(std::type_index loaderClass,
                                                                          Factory make, std::string_view url,
                                                                          std::type_index type,
                                                                          LoaderMode loaderMode) {
  return LoaderRegistry::Current().AutoNew(loaderClass, make, url, type, loaderMode);
}

std::shared_ptr<AbstractLoader> AbstractLoader::GetLoader(Pool pool, std::type_index loaderClass,
                                                          std::type_index type, std::string_view url) {
  return LoaderRegistry::Current().Find(pool, loaderClass, type, url);
}

// --- the pools as a whole ------------------------------------------------------

void AbstractLoader::InitDisposeThreshold() { LoaderRegistry::Current().InitDisposeThreshold(); }
void AbstractLoader::CheckGCCollect() { LoaderRegistry::Current().CheckGCCollect(); }
void AbstractLoader::ForceGCCollect() { LoaderRegistry::Current().ForceGCCollect(); }

void AbstractLoader::DisposeUnusedLoaders() {
  LoaderRegistry& registry = LoaderRegistry::Current();
  // The loaders go first, so that the engine's pass can also unload assets they have just let go
  // of.
  registry.ForceGCCollect();
  WebManager::Reset();
  kiln::Resources::UnloadUnusedAssets(registry.engine());
}

void AbstractLoader::ReleaseAll() { LoaderRegistry::Current().ReleaseAll(); }

void AbstractLoader::ReleaseByDependency(const std::optional<Dependency>& dependency) {
  // A dependency recorded as unsuccessful is skipped. Type names the loader class and Type2 the
  // asset type; just the cache pool is searched, so a loader that has left it is passed over in
  // silence.
  if (!dependency || !dependency->IsSuccess) return;
  if (auto loader = GetLoader(Pool::Cache, dependency->Type, dependency->Type2, dependency->Url)) loader->Release();
}

void AbstractLoader::ForceDisposeByDependency(const std::optional<Dependency>& dependency) {
  if (!dependency || !dependency->IsSuccess) return;
  if (auto loader = GetLoader(Pool::Cache, dependency->Type, dependency->Type2, dependency->Url))
    loader->ForceDispose();
}

bool AbstractLoader::IsNeedCached(std::string_view url) {
  return VornConf::Instance().CacheABs.contains(std::string(url));
}

bool AbstractLoader::IsIgnore() { return LoaderRegistry::Current().IsIgnore(); }
int32_t AbstractLoader::LoaderDisposeThreshold() { return LoaderRegistry::Current().LoaderDisposeThreshold(); }
int32_t AbstractLoader::ABLoaderDisposeThreshold() { return LoaderRegistry::Current().ABLoaderDisposeThreshold(); }
bool AbstractLoader::IsLowMemory() { return LoaderRegistry::Current().IsLowMemory(); }
void AbstractLoader::SetIsLowMemory(bool lowMemory) { LoaderRegistry::Current().SetIsLowMemory(lowMemory); }
size_t AbstractLoader::UnusedLoaderCount() { return LoaderRegistry::Current().UnusedLoaderCount(); }
size_t AbstractLoader::UnusedABLoaderCount() { return LoaderRegistry::Current().UnusedABLoaderCount(); }

// --- records -------------------------------------------------------------------

void AbstractLoader::AddLoaded(AbstractLoaded* loaded) {
  if (!loaded) return;
  // Queued even on a completed loader: the record is not answered until DoCallback runs, which
  // Start does at once for a completed loader, so add records before calling Start.
  finish_loadeds_.push_back(loaded);
  const kiln::Object* owner = loaded->GetOwner();
  if (!owner) return;
  if (LoaderRegistry* registry = Registry())
    registry->owners().Enlist(*loaded, *owner, registry->engine().time().timeAsDouble());
}

void AbstractLoader::DoCallback(bool isSuccess, const LoaderResult& resultObj) {
  if (finish_loadeds_.empty()) return;
  // A callback may release the last hold on this loader.
  const std::shared_ptr<AbstractLoader> self = shared_from_this();
  // The scratch list is borrowed for this pass: a callback that asks this
  // loader again runs a nested pass on a list of its own, and the records
  // of this pass are all still reached.
  std::vector<AbstractLoaded*> pass = std::move(finish_loadeds_temp_);
  pass.assign(finish_loadeds_.begin(), finish_loadeds_.end());
  finish_loadeds_.clear();
  for (AbstractLoaded* record : pass) {
    // Looked up anew for each record, because it turns null once the engine is gone, which a
    // callback may bring about.
    LoaderRegistry* registry = Registry();
    if (const kiln::Object* owner = record->GetOwner(); owner && registry) registry->owners().Finished(*record, *owner);
    try {
      record->OnLoaded(url_, isSuccess, resultObj, CachedOfSameKind());
    } catch (const std::exception& e) {
      // One failing callback must not cost the other records their result.
      VornLog::LogException(class_name_, e);
    }
    if (record->autoReturn) AbstractLoaded::ReturnLoaded(*record);
  }
  pass.clear();
  finish_loadeds_temp_ = std::move(pass);
}

void AbstractLoader::SetLoadedDirty(const kiln::Object* owner, std::type_index loadedType) {
  if (owner) LoaderRegistry::Current().owners().SetDirty(*owner, loadedType);
}

void AbstractLoader::ClearDirtyOwner2Loadeds() {
  LoaderRegistry& registry = LoaderRegistry::Current();
  registry.owners().RebuildIfDue(registry.engine().time().timeAsDouble());
}

// --- one loader ------------------------------------------------------------------

void AbstractLoader::Init(std::string url, std::type_index type, LoaderMode loaderMode) {
  url_ = std::move(url);
  type_ = type;
  loader_mode_ = loaderMode;
  ref_count_ = 0;
  is_loading_ = false;
  pool_ = loaderMode == LoaderMode::Async ? Pool::Async : Pool::Sync;
  SetProgress(0);
  result_ = LoaderResult();
  is_completed_ = false;
  is_error_ = false;
  is_disposed_ = false;
  // engine() throws unless the registry is already attached, so that has to happen before Init.
  init_timing_ = engine().time().realtimeSinceStartup();
  finish_timing_ = -1;
}

void AbstractLoader::Start() {
  if (is_completed_) {
    DoCallback(!is_error_, result_);
    return;
  }
  if (is_loading_) return;
  // Set before the work starts, because a synchronous Load may reach OnFinish, which clears it,
  // before returning.
  is_loading_ = true;
  if (loader_mode_ == LoaderMode::Async) LoadAsync();
  else Load();
}

void AbstractLoader::OnFinish(const LoaderResult& resultObj) {
  LoaderRegistry* registry = Registry();
  if (!registry || registry->IsIgnore() || is_completed_ || is_disposed_) return;
  const std::shared_ptr<AbstractLoader> self = shared_from_this();
  LoaderResult result = resultObj;
  if (!result.present()) {
    // Another load of the same thing finished first: stand in with its result.
    if (auto winner = CachedOfSameKind()) {
      // With 2 references here and 1 on the cached loader, the winner goes to 3; a later Release
      // here then takes one from both.
      winner->Absorb(ref_count_);
      result = winner->result_;
      is_abandon_ = true;
    }
  }
  SetProgress(1);
  result_ = std::move(result);
  is_loading_ = false;
  is_error_ = !result_.present();
  is_completed_ = true;
  finish_timing_ = engine().time().realtimeSinceStartup();
  if (is_error_ || is_abandon_) {
    // Dispose does nothing on an uncompleted loader, hence the flags set above. pool_ still names
    // the loading pool, which is where Dispose removes it from.
    Dispose();
  } else {
    registry->Remove(pool_, *this);
    if (auto winner = CachedOfSameKind()) {
      // Its result stays loaded: only a truly successful loader unloads one.
      winner->Absorb(ref_count_);
      is_abandon_ = true;
      Dispose();
    } else {
      pool_ = Pool::Cache;
      registry->Store(self);
    }
  }
  // Last, because DoCallback looks up the cached loader for the records: it finds this one or the
  // winner, and none after a failure.
  DoCallback(IsSuccess(), result_);
}

void AbstractLoader::Release(bool gcNow) {
  if (ref_count_ < 1) {
    VornLog::Error(class_name_, "RefCount is Less Than 0");
    return;
  }
  // Before the disposed test: an abandoned loader is always disposed, and
  // the references it held moved to the loader that won.
  if (is_abandon_) {
    --ref_count_;
    if (auto winner = CachedOfSameKind()) winner->Release(gcNow);
    return;
  }
  --ref_count_;
  // A loader still loading just loses the count; one already disposed must not enter the unused
  // list again.
  if (!is_completed_ || is_disposed_) return;
  OnRelease(gcNow);
}

void AbstractLoader::OnRelease(bool gcNow) {
  if (ref_count_ > 0) return;
  if (gcNow) {
    OnReadyDisposed();
    Dispose();
    return;
  }
  LoaderRegistry* registry = Registry();
  if (registry && !(IsAssetBundleLoader() && IsNeedCached(url_))) registry->MakeUnused(*this);
  // Also reached by loaders that stay cached and may be revived, so an override has to leave the
  // result usable.
  OnReadyDisposed();
}

void AbstractLoader::Revive() {
  if (LoaderRegistry* registry = Registry()) registry->Revive(*this);
}

void AbstractLoader::ReleaseDependencies() {
  ReleaseByDependency(dependency_);
  for (const Dependency& each : dependencies_) ReleaseByDependency(each);
  // Forgetting them keeps a second call from giving the same references back twice.
  dependency_.reset();
  dependencies_.clear();
}

void AbstractLoader::Dispose() {
  // The reference count is not consulted: holders keep a readable but disposed loader. disposing_
  // stops a DisposeEvent listener or DoDispose from starting a second round.
  if (!is_completed_ || is_disposed_ || disposing_) return;
  // Removal from the pool may drop the last shared pointer while this method still runs.
  const std::shared_ptr<AbstractLoader> self = shared_from_this();
  disposing_ = true;
  DisposeEvent.Invoke();
  if (LoaderRegistry* registry = Registry()) {
    // A failed or abandoned loader never reached the cache, so it is taken from the loading pool
    // it started in.
    registry->Remove(is_error_ || is_abandon_ ? pool_ : Pool::Cache, *this);
    // A disposed loader is nobody's to revive.
    registry->Revive(*this);
  }
  ReleaseDependencies();
  DoDispose();
  is_disposed_ = true;
  disposing_ = false;
}

void AbstractLoader::ForceDispose() { Dispose(); }

Dependency AbstractLoader::ToDependency() const {
  if (!is_completed_) VornLog::Error(class_name_, "you can use it when complete.");
  // A snapshot: taken before completion it carries IsSuccess false for good, and
  // ReleaseByDependency will then not give the reference back.
  return Dependency(typeid(*this), url_, type_, IsSuccess());
}

void AbstractLoader::SetDesc(std::string desc) {
  desc_ = std::move(desc);
  SetDescEvent.Invoke(desc_);
}

kiln::Engine& AbstractLoader::engine() const {
  LoaderRegistry* registry = Registry();
  if (!registry) throw std::logic_error("a loader outlived its engine");
  return registry->engine();
}

LoaderRegistry* AbstractLoader::Registry() const {
  // Main thread only, and the engine owns the registry: no lock is needed.
  if (registry_.expired()) {
    // An expired pointer means either never attached or engine gone; registered_ tells the two
    // apart.
    if (!registered_) throw std::logic_error("loaders are made by AbstractLoader::AutoNew");
    return nullptr;
  }
  return registry_.lock().get();
}

std::shared_ptr<AbstractLoader> AbstractLoader::CachedOfSameKind() const {
  LoaderRegistry* registry = Registry();
  // typeid(*this) gives the most derived class, so a loader matches its own kind alone. Once
  // cached, a loader finds itself here.
  return registry ? registry->Find(Pool::Cache, typeid(*this), type_, url_) : nullptr;
}

void AbstractLoader::Absorb(int32_t count) {
  ref_count_ += count;
  // Reviving with nothing absorbed would leave a count of 0 in no list, and
  // the loader would never be trimmed.
  if (count > 0) Revive();
}

}  // namespace vorn
