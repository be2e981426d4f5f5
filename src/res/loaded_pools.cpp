/*
 * Serves records per class from a stack of free ones and makes a new one only when that stack is
 * empty. Take stamps a new record with its class, and Return uses that stamp to find the stack to
 * push it on. The stacks hold plain pointers to records owned by records_, which only grows, so a
 * free entry stays valid as long as the pools do.
 */
#include "res/loaded_pools.h"

#include <iterator>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/engine.h"

namespace vorn {

LoadedPools& LoadedPools::Current() {
  kiln::Engine& engine = kiln::CurrentEngine();
  return engine.instances().GetOrCreate<LoadedPools>(engine);
}

const LoadedPools::RecordClass* LoadedPools::Find(std::type_index recordClass) const {
  return classes_.find(recordClass);
}

std::string_view LoadedPools::FullName(std::type_index recordClass) const {
  return engine_.types().NameOf(recordClass);
}

// The count rises only when a record is made: two Takes, a Return and a third Take leave created
// at 2, since the third reuses the returned record.
AbstractLoaded& LoadedPools::Take(std::type_index recordClass, AbstractLoaded::Factory make) {
  RecordClass& entry = classes_[recordClass];
  if (!entry.free.empty()) {
    AbstractLoaded* record = entry.free.back();
    entry.free.pop_back();
    record->in_pool_ = false;
    return *record;
  }
  if (entry.created++ == 0) counter_order_.push_back(recordClass);
  records_.push_back(make());
  AbstractLoaded& record = *records_.back();
  record.type_ = recordClass;
  record.pooled_ = true;
  return record;
}

void LoadedPools::Return(AbstractLoaded& record) {
  if (record.in_pool_) {
    // Handing one record to two later requests would mix their targets.
    VornLog::Error("AbstractLoaded", "ReturnLoaded: {0} is already in its pool", FullName(record.type()));
    return;
  }
  RecordClass& entry = classes_[record.type()];
  // Set once and never cleared, so a class is listed once and FreeText still shows it when its
  // free count is back to 0.
  if (!entry.has_pool) {
    entry.has_pool = true;
    pool_order_.push_back(record.type());
  }
  // Resetting comes before the push, so the stack holds only cleared records.
  record.Reset();
  record.in_pool_ = true;
  entry.free.push_back(&record);
}

std::string LoadedPools::FreeText() const {
  std::string text = "all loadeds:\n";
  for (std::type_index each : pool_order_)
    fmt::format_to(std::back_inserter(text), "{}:{}\n", FullName(each), classes_.find(each)->free.size());
  return text;
}

std::string LoadedPools::CreatedText() const {
  std::string text = "all news:\n";
  for (std::type_index each : counter_order_)
    fmt::format_to(std::back_inserter(text), "{}:{}\n", FullName(each), classes_.find(each)->created);
  return text;
}

int32_t LoadedPools::Counter(std::type_index recordClass) const {
  const RecordClass* entry = Find(recordClass);
  return entry ? entry->created : 0;
}

const AbstractLoaded* LoadedPools::NextFree(std::type_index recordClass) const {
  const RecordClass* entry = Find(recordClass);
  return entry && !entry->free.empty() ? entry->free.back() : nullptr;
}

size_t LoadedPools::FreeCount(std::type_index recordClass) const {
  const RecordClass* entry = Find(recordClass);
  return entry ? entry->free.size() : 0;
}

}  // namespace vorn
