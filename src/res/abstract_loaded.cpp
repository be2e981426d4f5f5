/*
 * Routes record requests to the current engine's pools and gives the default answer to a finished
 * load, which a subclass replaces by overriding OnLoaded.
 */
#include "res/abstract_loaded.h"

#include <stdexcept>

#include "kiln/engine.h"
#include "res/abstract_loader.h"
#include "kiln/engine.h"
#include "res/loaded_pools.h"

namespace vorn {

AbstractLoaded& AbstractLoaded::Take(std::type_index recordClass, Factory make) {
  return LoadedPools::Current().Take(recordClass, make);
}

void AbstractLoaded::ReturnLoaded(AbstractLoaded& record) {
  // A record built directly, on the stack for instance, has pooled_ false and is refused, since
  // the pools would otherwise keep one they do not own.
  if (!record.pooled_) throw std::logic_error("only records made by AbstractLoaded::AutoNew go back to a pool");
  LoadedPools::Current().Return(record);
}

void AbstractLoaded::PrintAll() {
  const LoadedPools& pools = LoadedPools::Current();
  kiln::Debug& log = kiln::CurrentEngine().debug();
  log.Log(pools.FreeText());
  log.Log(pools.CreatedText());
}

int32_t AbstractLoaded::Counter(std::type_index recordClass) { return LoadedPools::Current().Counter(recordClass); }
size_t AbstractLoaded::FreeCount(std::type_index recordClass) { return LoadedPools::Current().FreeCount(recordClass); }

void AbstractLoaded::OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                              const std::shared_ptr<AbstractLoader>& loader) {
  // Released first, so a callback must Retain the loader if it wants to hold it longer.
  if (loader) loader->Release();
  if (callback) callback(isSuccess, resultObj.object(), loader, url);
}

void AbstractLoaded::Reset() {
  keepActive = false;
  isDirty = false;
  path.clear();
  callback = nullptr;
}

}  // namespace vorn
