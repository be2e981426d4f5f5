#pragma once
// The record pools of one engine: every record ever made (records are never
// discarded), the free ones per class as a stack, and the count made per
// class. One per engine (Current()). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "res/abstract_loaded.h"
#include "res/record_class_table.h"

namespace kiln {
class Engine;
}

namespace vorn {

class LoadedPools {
 public:
  explicit LoadedPools(kiln::Engine& engine) : engine_(engine) {}
  static LoadedPools& Current();

  AbstractLoaded& Take(std::type_index recordClass, AbstractLoaded::Factory make);
  void Return(AbstractLoaded& record);
  // "all loadeds:\n" with the free count of each class that has a pool, and
  // "all news:\n" with the count made of each class, as PrintAll logs them.
  std::string FreeText() const;
  std::string CreatedText() const;
  int32_t Counter(std::type_index recordClass) const;
  size_t FreeCount(std::type_index recordClass) const;
  // The record the next Take of the class hands out, or null when it would
  // make one.
  const AbstractLoaded* NextFree(std::type_index recordClass) const;

 private:
  struct RecordClass {
    std::vector<AbstractLoaded*> free;
    int32_t created = 0;
    bool has_pool = false;  // a record of the class was returned once
  };
  const RecordClass* Find(std::type_index recordClass) const;
  std::string_view FullName(std::type_index recordClass) const;

  kiln::Engine& engine_;
  std::vector<std::unique_ptr<AbstractLoaded>> records_;
  RecordClassTable<RecordClass> classes_;
  // Classes in the order they first got a pool, and first got a count.
  std::vector<std::type_index> pool_order_;
  std::vector<std::type_index> counter_order_;
};

}  // namespace vorn
