#include "res/loaded_owners.h"

#include "kiln/object.h"
#include "res/abstract_loaded.h"

namespace vorn {
namespace {

// An entry whose load never reported its end stays behind; its record may
// be back in its pool, or taken since by a request of another owner, and
// is then no longer the owner's to mark. (An owner that is gone is left to
// the rebuild.)
AbstractLoaded* StillPending(AbstractLoaded* record, int32_t ownerId) {
  if (!record || record->inPool()) return nullptr;
  const kiln::Object* owner = record->GetOwner();
  return owner && owner->GetInstanceID() != ownerId ? nullptr : record;
}

}  // namespace

void LoadedOwners::Enlist(AbstractLoaded& record, const kiln::Object& owner, double now) {
  RebuildIfDue(now);
  AbstractLoaded*& entry = owner2loaded_[record.type()][owner.GetInstanceID()];
  if (entry != &record)
    if (AbstractLoaded* older = StillPending(entry, owner.GetInstanceID())) older->isDirty = true;
  entry = &record;
}

void LoadedOwners::Finished(const AbstractLoaded& record, const kiln::Object& owner) {
  Table* table = owner2loaded_.find(record.type());
  if (!table) return;
  auto entry = table->find(owner.GetInstanceID());
  // Emptied, not erased: the next request for the owner reuses the entry
  // without allocating; the rebuild drops empty ones.
  if (entry != table->end() && entry->second == &record) entry->second = nullptr;
}

void LoadedOwners::SetDirty(const kiln::Object& owner, std::type_index recordClass) {
  if (AbstractLoaded* pending = Pending(owner.GetInstanceID(), recordClass)) pending->isDirty = true;
}

void LoadedOwners::Supersede(const kiln::Object& owner, std::type_index recordClass, double now) {
  RebuildIfDue(now);
  // The class's table exists afterwards, as after an enlisting; the owner's
  // empty entry is left out, which nothing can tell from a missing one.
  Table& table = owner2loaded_[recordClass];
  auto entry = table.find(owner.GetInstanceID());
  if (entry == table.end()) return;
  if (AbstractLoaded* older = StillPending(entry->second, entry->first)) older->isDirty = true;
  entry->second = nullptr;
}

AbstractLoaded* LoadedOwners::Pending(int32_t ownerId, std::type_index recordClass) const {
  const Table* table = owner2loaded_.find(recordClass);
  if (!table) return nullptr;
  auto entry = table->find(ownerId);
  return entry == table->end() ? nullptr : StillPending(entry->second, ownerId);
}

void LoadedOwners::RebuildIfDue(double now) {
  if (owner2loaded_.empty()) return;
  if (clear_owner2loaded_time_ >= 0 && now - clear_owner2loaded_time_ < kRebuildInterval) return;
  clear_owner2loaded_time_ = now;
  owner2loaded_temp_.clear();
  for (auto& [record_class, table] : owner2loaded_) {
    Table& kept = owner2loaded_temp_[record_class];
    for (auto [owner_id, record] : table) {
      const kiln::Object* owner = record ? record->GetOwner() : nullptr;
      if (owner && owner->GetInstanceID() == owner_id) kept.emplace(owner_id, record);
    }
    table.clear();
  }
  owner2loaded_.swap(owner2loaded_temp_);
}

void LoadedOwners::Clear() {
  owner2loaded_.clear();
  owner2loaded_temp_.clear();
}

}  // namespace vorn
