#pragma once
// The loader base's shared state for one engine: the three pools, the two
// unused lists (package loaders apart), their thresholds and trimming
// passes, the serial numbers, the owner tables of the records and the
// full release. Reached through AbstractLoader's static operations; one per
// engine (Current()), so a new engine starts with empty pools. Loaders keep
// a weak handle to it, so one released after its engine is gone touches
// nothing. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kiln/expected.h"
#include "res/abstract_loader.h"
#include "res/loaded_owners.h"
#include "res/loader_lru_list.h"

namespace kiln {
class Engine;
}

namespace vorn {

class LoaderRegistry {
 public:
  using Pool = AbstractLoader::Pool;

  explicit LoaderRegistry(kiln::Engine& engine) : engine_(engine) {}
  LoaderRegistry(const LoaderRegistry&) = delete;
  LoaderRegistry& operator=(const LoaderRegistry&) = delete;
  ~LoaderRegistry();

  // The current engine's.
  static LoaderRegistry& Current();
  static const std::shared_ptr<LoaderRegistry>& CurrentShared();

  kiln::Engine& engine() const { return engine_; }

  kiln::Expected<std::shared_ptr<AbstractLoader>> AutoNew(std::type_index loaderClass, AbstractLoader::Factory make,
                                                          std::string_view url, std::type_index type,
                                                          LoaderMode loaderMode);
  // None for an empty url.
  std::shared_ptr<AbstractLoader> Find(Pool pool, std::type_index loaderClass, std::type_index type,
                                       std::string_view url) const;
  // The same without a copy: the pool's own entry, or null. It stays valid
  // until the pools change.
  const std::shared_ptr<AbstractLoader>* FindEntry(Pool pool, std::type_index loaderClass, std::type_index type,
                                                   std::string_view url) const;
  // Under the loader's own pool, class, type and url.
  void Store(const std::shared_ptr<AbstractLoader>& loader);
  // Only when the entry is this loader: a newer one of the same kind stays.
  void Remove(Pool pool, const AbstractLoader& loader);

  // Appends to the unused list of the loader's kind.
  void MakeUnused(AbstractLoader& loader);
  void Revive(AbstractLoader& loader);
  size_t UnusedLoaderCount() const { return lru_list_.size(); }
  size_t UnusedABLoaderCount() const { return ab_lru_list_.size(); }

  void InitDisposeThreshold();
  void CheckGCCollect();
  void ForceGCCollect();
  void ReleaseAll();

  bool IsIgnore() const { return is_ignore_; }
  int32_t LoaderDisposeThreshold() const { return loader_dispose_threshold_; }
  int32_t ABLoaderDisposeThreshold() const { return ab_loader_dispose_threshold_; }
  bool IsLowMemory() const { return is_low_memory_; }
  void SetIsLowMemory(bool lowMemory) { is_low_memory_ = lowMemory; }

  LoadedOwners& owners() { return owners_; }

 private:
  // The loaders of one pool kind, loader class and asset type, by url. The
  // key views the loader's own url, which stays as it is while the entry
  // holds the loader: no second copy of the text, and small entries.
  using UrlMap = std::unordered_map<std::string_view, std::shared_ptr<AbstractLoader>>;
  struct TypeDict {
    std::type_index loader_class;
    std::type_index type;
    UrlMap urls;
  };
  // A handful of (class, type) pairs per pool kind: a short list beats a
  // second hash of two type names.
  using PoolDicts = std::vector<std::unique_ptr<TypeDict>>;

  UrlMap* FindTypeDict(Pool pool, std::type_index loaderClass, std::type_index type) const;
  UrlMap& GetTypeDict(Pool pool, std::type_index loaderClass, std::type_index type);
  void RunTrimmingPass();
  // Disposes of the longest unused loaders beyond `threshold`.
  void Trim(LoaderLruList& list, int32_t threshold);

  kiln::Engine& engine_;
  std::array<PoolDicts, 3> pools_;
  LoaderLruList lru_list_;     // unused loaders other than packages
  LoaderLruList ab_lru_list_;  // unused package loaders
  std::vector<std::shared_ptr<AbstractLoader>> cache_loader_to_remove_from_unused_;
  double last_gc_time_ = -1;  // game time of the last trimming pass; -1 never
  uint32_t curr_uid_ = 0;
  bool is_ignore_ = false;
  int32_t loader_dispose_threshold_ = 100;
  int32_t ab_loader_dispose_threshold_ = 15;
  bool is_low_memory_ = false;
  LoadedOwners owners_;
};

}  // namespace vorn
