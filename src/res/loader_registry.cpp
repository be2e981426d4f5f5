#include "res/loader_registry.h"

#include <iterator>
#include <utility>

#include "core/vorn_log.h"
#include "kiln/assets/resources.h"
#include "kiln/engine.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

struct RegistryHolder {
  std::shared_ptr<LoaderRegistry> registry;
};

// The registry found last on this thread, so that a request skips the
// engine's instance lookup. Held weakly: whichever thread ends an engine,
// a gone registry is never read.
thread_local std::weak_ptr<LoaderRegistry> last_found;
thread_local LoaderRegistry* last_found_raw = nullptr;

// Rows from the largest memory down; the first row whose floor the device
// reaches applies. Below 1 MB the size is unknown.
struct ThresholdRow {
  int32_t min_memory_mb;
  int32_t loaders;
  int32_t packages;
};
constexpr ThresholdRow kThresholdRows[] = {
    {4000, 300, 50}, {3000, 250, 40}, {1500, 200, 30}, {1050, 100, 10}, {512, 50, 3},
    {1, 60, 3},  // more than the row above, as the table was given
};
constexpr ThresholdRow kUnknownMemory{0, 100, 10};

// Clears a flag however the scope is left.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  ~FlagScope() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

LoaderRegistry::~LoaderRegistry() {
  // Listed loaders are held by the pools; unlink them before the pools go.
  lru_list_.Clear();
  ab_lru_list_.Clear();
}

const std::shared_ptr<LoaderRegistry>& LoaderRegistry::CurrentShared() {
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& holder = engine.instances().GetOrCreate<RegistryHolder>();
  if (!holder.registry) holder.registry = std::make_shared<LoaderRegistry>(engine);
  return holder.registry;
}

LoaderRegistry& LoaderRegistry::Current() {
  kiln::Engine& engine = kiln::CurrentEngine();
  if (last_found.expired() || &last_found_raw->engine_ != &engine) {
    const auto& registry = CurrentShared();
    last_found = registry;
    last_found_raw = registry.get();
  }
  return *last_found_raw;
}

kiln::Expected<std::shared_ptr<AbstractLoader>> LoaderRegistry::AutoNew(std::type_index loaderClass,
                                                                        AbstractLoader::Factory make,
                                                                        std::string_view url, std::type_index type,
                                                                        LoaderMode loaderMode) {
  if (url.empty()) {
    VornLog::Error("AutoNew", "url is null.");
    return kiln::Failure{"url is null."};
  }
  const Pool mode_pool = loaderMode == LoaderMode::Async ? Pool::Async : Pool::Sync;
  std::shared_ptr<AbstractLoader> loader = Find(Pool::Cache, loaderClass, type, url);
  if (!loader) loader = Find(mode_pool, loaderClass, type, url);
  if (!loader) {
    loader = make();
    loader->registry_ = CurrentShared();
    loader->registered_ = true;
    loader->class_name_ = engine_.types().NameOf(loaderClass);
    loader->uid_ = ++curr_uid_;
    loader->Init(std::string(url), type, loaderMode);
    Store(loader);
  }
  loader->Retain();
  Revive(*loader);
  return loader;
}

LoaderRegistry::UrlMap* LoaderRegistry::FindTypeDict(Pool pool, std::type_index loaderClass,
                                                     std::type_index type) const {
  for (const auto& dict : pools_[static_cast<size_t>(pool)])
    if (dict->loader_class == loaderClass && dict->type == type) return &dict->urls;
  return nullptr;
}

LoaderRegistry::UrlMap& LoaderRegistry::GetTypeDict(Pool pool, std::type_index loaderClass, std::type_index type) {
  if (UrlMap* urls = FindTypeDict(pool, loaderClass, type)) return *urls;
  auto& dicts = pools_[static_cast<size_t>(pool)];
  dicts.push_back(std::make_unique<TypeDict>(TypeDict{loaderClass, type, {}}));
  return dicts.back()->urls;
}

std::shared_ptr<AbstractLoader> LoaderRegistry::Find(Pool pool, std::type_index loaderClass, std::type_index type,
                                                     std::string_view url) const {
  const std::shared_ptr<AbstractLoader>* entry = FindEntry(pool, loaderClass, type, url);
  return entry ? *entry : nullptr;
}

const std::shared_ptr<AbstractLoader>* LoaderRegistry::FindEntry(Pool pool, std::type_index loaderClass,
                                                                 std::type_index type, std::string_view url) const {
  if (url.empty()) return nullptr;
  const UrlMap* urls = FindTypeDict(pool, loaderClass, type);
  if (!urls) return nullptr;
  auto it = urls->find(url);
  return it == urls->end() ? nullptr : &it->second;
}

void LoaderRegistry::Store(const std::shared_ptr<AbstractLoader>& loader) {
  UrlMap& urls = GetTypeDict(loader->pool(), typeid(*loader), loader->Type());
  // The key views the loader's url: an entry replaced takes the new key too.
  urls.erase(loader->Url());
  urls.emplace(loader->Url(), loader);
}

void LoaderRegistry::Remove(Pool pool, const AbstractLoader& loader) {
  UrlMap* urls = FindTypeDict(pool, typeid(loader), loader.Type());
  if (!urls) return;
  auto it = urls->find(loader.Url());
  if (it != urls->end() && it->second.get() == &loader) urls->erase(it);
}

void LoaderRegistry::MakeUnused(AbstractLoader& loader) {
  (loader.IsAssetBundleLoader() ? ab_lru_list_ : lru_list_).PushBack(loader);
}

void LoaderRegistry::Revive(AbstractLoader& loader) {
  lru_list_.Remove(loader);
  ab_lru_list_.Remove(loader);
}

void LoaderRegistry::InitDisposeThreshold() {
  // UIDs go on across restarts: keepers that outlive one tell loaders apart by them.
  const int memory_mb = engine_.systemInfo().systemMemorySize;
  ThresholdRow row = kUnknownMemory;
  for (const ThresholdRow& candidate : kThresholdRows) {
    if (memory_mb >= candidate.min_memory_mb) {
      row = candidate;
      break;
    }
  }
  loader_dispose_threshold_ = row.loaders;
  ab_loader_dispose_threshold_ = row.packages;
}

void LoaderRegistry::CheckGCCollect() {
  const double now = engine_.time().timeAsDouble();
  if (last_gc_time_ != -1 && now - last_gc_time_ < AbstractLoader::GCIntervalTime) return;
  ForceGCCollect();
}

void LoaderRegistry::ForceGCCollect() {
  last_gc_time_ = engine_.time().timeAsDouble();
  RunTrimmingPass();
}

void LoaderRegistry::RunTrimmingPass() {
  // Low memory only skips this early return; the thresholds stay the same.
  if (!is_low_memory_ && lru_list_.size() <= static_cast<size_t>(loader_dispose_threshold_) &&
      ab_lru_list_.size() <= static_cast<size_t>(ab_loader_dispose_threshold_))
    return;
  Trim(lru_list_, loader_dispose_threshold_);
  // Packages released by the disposals above are in their list by now.
  Trim(ab_lru_list_, ab_loader_dispose_threshold_);
}

void LoaderRegistry::Trim(LoaderLruList& list, int32_t threshold) {
  const int64_t excess = static_cast<int64_t>(list.size()) - threshold;
  for (int64_t taken = 0; taken < excess; ++taken) {
    AbstractLoader* oldest = list.PopFront();
    cache_loader_to_remove_from_unused_.push_back(oldest->shared_from_this());
  }
  for (auto it = cache_loader_to_remove_from_unused_.rbegin(); it != cache_loader_to_remove_from_unused_.rend();
       ++it) {
    // A dispose handler may have asked for one of them again meanwhile.
    if ((*it)->RefCount() == 0) (*it)->Dispose();
  }
  cache_loader_to_remove_from_unused_.clear();
}

void LoaderRegistry::ReleaseAll() {
  FlagScope ignoring(is_ignore_);
  for (Pool pool : {Pool::Async, Pool::Sync, Pool::Cache}) {
    // Disposing gives back dependencies, which looks loaders up: walk a copy.
    std::vector<std::shared_ptr<AbstractLoader>> loaders;
    for (const auto& dict : pools_[static_cast<size_t>(pool)])
      for (const auto& entry : dict->urls) loaders.push_back(entry.second);
    for (const auto& loader : loaders) loader->ForceDispose();
  }
  lru_list_.Clear();
  ab_lru_list_.Clear();
  for (PoolDicts& dicts : pools_) dicts.clear();
  cache_loader_to_remove_from_unused_.clear();
  owners_.Clear();
  kiln::Resources::UnloadUnusedAssets(engine_);
}

}  // namespace vorn
