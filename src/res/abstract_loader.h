#pragma once
// AbstractLoader: the base of every loader of the resource layer. A loader
// loads one thing (a package, one asset of a package, every asset of an
// entry, a scene, the manifest) for one url and one asset type, once, and
// keeps the result for everybody who asks for the same thing.
//
// Loaders live in the pools of the current engine, at most one per (pool,
// loader class, asset type, url): `AutoNew` shares a finished successful
// loader with every later request, and a loading one with requests of the
// same mode. Each request takes a reference that its requester gives back
// with `Release`; a cached loader whose count falls to zero stays as unused
// and is revived by the next request, until a trimming pass disposes the
// oldest beyond the thresholds chosen from the device's memory. A disposed
// loader has left its pool and is never handed out again; holders keep
// loaders through shared pointers, so a disposed one stays readable.
//
// Failures are not exceptions: a failed load reaches its records with a
// failure flag, and a miscounted release is logged through VornLog with the
// class name as tag. Main thread only.
//
// A loader class derives from this and has a public no-argument
// constructor; its log lines are tagged with its class name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "kiln/event.h"
#include "kiln/expected.h"
#include "res/loader_dependency.h"
#include "res/loader_lru_list.h"
#include "res/loader_result.h"

namespace kiln {
class Engine;
class Object;
}  // namespace kiln

namespace vorn {

class AbstractLoaded;
class LoaderRegistry;

enum class LoaderMode : int32_t {
  Sync = 0,   // loads within the calling frame
  Async = 1,  // loads over several frames
};

class AbstractLoader : public std::enable_shared_from_this<AbstractLoader> {
 public:
  enum class Pool : int32_t {
    Cache = 0,  // finished successfully
    Sync = 1,   // synchronous, not yet finished
    Async = 2,  // asynchronous, not yet finished
  };
  // Seconds of game time between two trimming passes.
  static constexpr float GCIntervalTime = 600;

  AbstractLoader();
  AbstractLoader(const AbstractLoader&) = delete;
  AbstractLoader& operator=(const AbstractLoader&) = delete;
  virtual ~AbstractLoader();

  // --- obtaining loaders ------------------------------------------------------
  // The cached loader of T for (type, url), else the one loading in the same
  // mode, else a new T. Takes one reference, given back with Release. An
  // empty url fails, logged "url is null." with the tag "AutoNew".
  template <class T>
  static kiln::Expected<std::shared_ptr<T>> AutoNew(std::string_view url, std::type_index type, LoaderMode loaderMode);
  // The loader of T in the cache pool, or in `pool`; none for an empty url.
  // Neither takes a reference.
  template <class T>
  static std::shared_ptr<T> GetCacheLoader(std::string_view url, std::type_index type) {
    return std::static_pointer_cast<T>(GetLoader(Pool::Cache, typeid(T), type, url));
  }
  template <class T>
  static std::shared_ptr<T> GetTmpLoader(std::string_view url, Pool pool, std::type_index type) {
    return std::static_pointer_cast<T>(GetLoader(pool, typeid(T), type, url));
  }
  static std::shared_ptr<AbstractLoader> GetLoader(Pool pool, std::type_index loaderClass, std::type_index type,
                                                   std::string_view url);

  // --- the pools as a whole ---------------------------------------------------
  // Thresholds from the device's memory size. UIDs are never reused.
  static void InitDisposeThreshold();
  // Every frame: a trimming pass when none ran yet or the interval is over.
  static void CheckGCCollect();
  static void ForceGCCollect();
  // A trimming pass now, then the web pictures and the engine's unused assets.
  static void DisposeUnusedLoaders();
  // Disposes of every finished loader and forgets every loading one, the
  // unused lists and the owner tables; finishing loads are ignored meanwhile.
  static void ReleaseAll();
  // Give back (or dispose of) the cached loader a successful dependency names.
  static void ReleaseByDependency(const std::optional<Dependency>& dependency);
  static void ForceDisposeByDependency(const std::optional<Dependency>& dependency);
  // The url is in the configuration's "cache_abs" list: never trimmed.
  static bool IsNeedCached(std::string_view url);

  static bool IsIgnore();
  static int32_t LoaderDisposeThreshold();
  static int32_t ABLoaderDisposeThreshold();
  static bool IsLowMemory();
  // Set when the platform reports low memory; trimming then always runs.
  static void SetIsLowMemory(bool lowMemory);
  // How many cached loaders nobody holds (package loaders apart).
  static size_t UnusedLoaderCount();
  static size_t UnusedABLoaderCount();

  // --- records waiting for a loader -------------------------------------------
  // Enlists a record; a newer record of the same class for the same owner
  // marks the older one dirty.
  void AddLoaded(AbstractLoaded* loaded);
  // Hands every enlisted record the result, in order, each with the cached
  // loader of this class, type and url (none after a failure). Records
  // enlisted meanwhile wait for the next call.
  void DoCallback(bool isSuccess, const LoaderResult& resultObj);
  // Marks the pending record of that class for `owner` dirty: a direct
  // change of the target cancels the pending load of the same kind.
  static void SetLoadedDirty(const kiln::Object* owner, std::type_index loadedType);
  // Drops owner entries whose owner is gone or whose record moved on; does
  // work at most once per GCIntervalTime of game time.
  static void ClearDirtyOwner2Loadeds();

  // --- one loader --------------------------------------------------------------
  // Calls back at once when completed; otherwise starts the load once.
  void Start();
  // Ends the load; a result of none is a failure.
  virtual void OnFinish(const LoaderResult& resultObj);
  void OnError() { Dispose(); }
  void Retain() { ++ref_count_; }
  // Gives back one reference. An abandoned loader passes it on to the
  // loader that took its place; `gcNow` disposes at zero instead of caching.
  virtual void Release(bool gcNow = false);
  // At zero: disposed with `gcNow`, else kept as unused (or, for a package
  // in "cache_abs", kept in no list).
  void OnRelease(bool gcNow);
  // Out of the unused list; nothing when in none.
  void Revive();
  void ReleaseDependencies();
  // Disposes of a finished loader: leaves its pool and gives back its
  // dependencies; its result may be unloaded.
  void Dispose();
  virtual void ForceDispose();
  // This loader as another's dependency; meant for a completed loader.
  Dependency ToDependency() const;

  template <class T>
  T* GetResultObject() const {
    return dynamic_cast<T*>(result_.object());
  }
  // Each element of a list result cast to T (null where it is not one); none
  // when the result is not a list.
  template <class T>
  std::optional<std::vector<T*>> GetResultObjects() const;

  virtual float Progress() const { return progress_; }
  virtual void SetProgress(float progress) { progress_ = progress; }
  virtual const std::string& Desc() const { return desc_; }
  virtual void SetDesc(std::string desc);

  std::string_view ClassName() const { return class_name_; }
  uint32_t UID() const { return uid_; }
  const std::string& Url() const { return url_; }
  std::type_index Type() const { return type_; }
  LoaderMode loaderMode() const { return loader_mode_; }
  int32_t RefCount() const { return ref_count_; }
  Pool pool() const { return pool_; }
  const std::optional<Dependency>& dependency() const { return dependency_; }
  const std::vector<Dependency>& dependencies() const { return dependencies_; }
  bool IsLoading() const { return is_loading_; }
  bool IsCompleted() const { return is_completed_; }
  bool IsError() const { return is_error_; }
  bool IsAbandon() const { return is_abandon_; }
  bool IsDisposed() const { return is_disposed_; }
  bool IsSuccess() const { return is_completed_ && !is_error_; }
  bool IsTrulySuccess() const { return IsSuccess() && !is_abandon_; }
  const LoaderResult& ResultObject() const { return result_; }
  float InitTiming() const { return init_timing_; }
  float FinishTiming() const { return finish_timing_; }
  float FinishUsedTime() const { return is_completed_ ? finish_timing_ - init_timing_ : -1; }

  // Set by the requester; handed on to the package loaders and downloads
  // this loader starts.
  bool UseDownloadGroup = false;
  kiln::Event<const std::string&> SetDescEvent;
  kiln::Event<> DisposeEvent;

 protected:
  // Subclasses call this first, then set their dependencies.
  virtual void Init(std::string url, std::type_index type, LoaderMode loaderMode);
  // The work of a subclass; each ends, sooner or later, in one OnFinish.
  virtual void Load() {}
  virtual void LoadAsync() {}
  virtual void OnReadyDisposed() {}
  // Unloads the subclass's result.
  virtual void DoDispose() {}
  // Package loaders keep their own unused list and honour "cache_abs".
  virtual bool IsAssetBundleLoader() const { return false; }

  void SetDependency(std::optional<Dependency> dependency) { dependency_ = std::move(dependency); }
  void SetDependencies(std::vector<Dependency> dependencies) { dependencies_ = std::move(dependencies); }
  // The engine whose pools hold this loader.
  kiln::Engine& engine() const;

 private:
  friend class LoaderRegistry;
  friend class LoaderLruList;
  using Factory = std::shared_ptr<AbstractLoader> (*)();

  template <class T>
  static std::shared_ptr<AbstractLoader> Make() {
    return std::make_shared<T>();
  }
  static kiln::Expected<std::shared_ptr<AbstractLoader>> AutoNewOf(std::type_index loaderClass, Factory make,
                                                                   std::string_view url, std::type_index type,
                                                                   LoaderMode loaderMode);
  // The registry, or null once its engine is gone.
  LoaderRegistry* Registry() const;
  // The cached loader that holds this one's place, or null.
  std::shared_ptr<AbstractLoader> CachedOfSameKind() const;
  // Takes over `count` references of a loader that gave way to this one.
  void Absorb(int32_t count);

  // What every request and release reads comes first, in one cache line.
  int32_t ref_count_ = 0;
  bool is_loading_ = false;
  bool is_completed_ = false;
  bool is_error_ = false;
  bool is_abandon_ = false;
  bool is_disposed_ = false;
  bool disposing_ = false;   // a dispose is under way; a nested one does nothing
  bool registered_ = false;  // made by AutoNew
  LoaderLruLink lru_link_;

  // The records waiting for this loader, and the scratch list one callback
  // pass borrows (a nested pass makes its own).
  std::vector<AbstractLoaded*> finish_loadeds_;
  std::vector<AbstractLoaded*> finish_loadeds_temp_;

  std::weak_ptr<LoaderRegistry> registry_;
  std::string class_name_;
  std::string desc_;
  uint32_t uid_ = 0;
  std::string url_;
  std::type_index type_ = typeid(void);
  LoaderMode loader_mode_ = LoaderMode::Sync;
  Pool pool_ = Pool::Sync;
  std::optional<Dependency> dependency_;
  std::vector<Dependency> dependencies_;
  float progress_ = 0;
  LoaderResult result_;
  float init_timing_ = 0;
  float finish_timing_ = -1;
};

template <class T>
kiln::Expected<std::shared_ptr<T>> AbstractLoader::AutoNew(std::string_view url, std::type_index type,
                                                           LoaderMode loaderMode) {
  static_assert(std::is_base_of_v<AbstractLoader, T> && std::is_default_constructible_v<T>);
  auto made = AutoNewOf(typeid(T), &Make<T>, url, type, loaderMode);
  if (!made) return kiln::Failure{made.error()};
  return std::static_pointer_cast<T>(std::move(*made));
}

template <class T>
std::optional<std::vector<T*>> AbstractLoader::GetResultObjects() const {
  const auto* objects = result_.objects();
  if (!objects) return std::nullopt;
  std::vector<T*> cast;
  cast.reserve(objects->size());
  for (const auto& object : *objects) cast.push_back(dynamic_cast<T*>(object.get()));
  return cast;
}

}  // namespace vorn
