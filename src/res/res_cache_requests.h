#pragma once
// The request pattern every ResCache member follows: a record of the kind
// from its pool, filled by the member, then loaded. Main thread only.

#include <string>
#include <typeindex>
#include <utility>

#include "res/abstract_loaded.h"
#include "res/res_manager.h"

namespace vorn::res_cache {

// The synchronous getter: the record is read and returned by the requester.
// `fill` fills the target fields, `read` takes the result off the record.
template <class Record, class Fill, class Read>
auto Get(const std::string& path, std::type_index type, Fill&& fill, Read&& read, LoadDelegate callback = nullptr) {
  Record& record = AbstractLoaded::AutoNew<Record>(path, false, std::move(callback));
  fill(record);
  ResManager::LoadAsset(path, type, record, false, LoaderMode::Sync);
  auto result = read(record);
  AbstractLoaded::ReturnLoaded(record);
  return result;
}

// The setter and the asynchronous form: the record returns itself.
template <class Record, class Fill>
void Request(const std::string& path, std::type_index type, LoadDelegate callback, bool downloadAsGroup,
             LoaderMode mode, Fill&& fill) {
  Record& record = AbstractLoaded::AutoNew<Record>(path, true, std::move(callback));
  fill(record);
  ResManager::LoadAsset(path, type, record, downloadAsGroup, mode);
}

}  // namespace vorn::res_cache
