#pragma once
// The owner tables of the loader base: for each record class, the record
// pending for each owner object (by the engine's instance id). A newer
// record for the same owner marks the older one dirty, so only the newest
// request of a kind applies its result to a target. Entries of requests
// that never finish are dropped by a rebuild at most once per interval.
// Main thread; part of the loader registry of one engine.

#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "res/record_class_table.h"

namespace kiln {
class Object;
}

namespace vorn {

class AbstractLoaded;

class LoadedOwners {
 public:
  static constexpr double kRebuildInterval = 600;  // seconds of game time

  // Records `record` as pending for `owner`; an older one there turns dirty.
  // `now` is the game time, for the rebuild.
  void Enlist(AbstractLoaded& record, const kiln::Object& owner, double now);
  // The record's load ended: its entry goes, unless a newer record took it.
  void Finished(const AbstractLoaded& record, const kiln::Object& owner);
  void SetDirty(const kiln::Object& owner, std::type_index recordClass);
  // What a record of the class enlisted for `owner` and finished at once
  // leaves behind: an older pending one dirty, and none pending.
  void Supersede(const kiln::Object& owner, std::type_index recordClass, double now);
  // Drops entries whose record, or owner, moved on or is gone; nothing when
  // there are no tables or the last rebuild is less than the interval ago.
  void RebuildIfDue(double now);
  void Clear();

  // The record pending for the owner with that instance id, or null.
  AbstractLoaded* Pending(int32_t ownerId, std::type_index recordClass) const;

 private:
  using Table = std::unordered_map<int32_t, AbstractLoaded*>;
  RecordClassTable<Table> owner2loaded_;
  RecordClassTable<Table> owner2loaded_temp_;
  double clear_owner2loaded_time_ = -1;  // game time of the last rebuild
};

}  // namespace vorn
