#pragma once
// What a load call found: the objects, and beside them the entries that
// matched but failed to load, each with its reason. A load with no failed
// entry is whole.

#include <string>
#include <vector>

namespace kiln {

class Object;

struct EntryFailure {
  std::string name;    // the asset's name in its package
  std::string reason;  // in the log line's words
};

struct AssetLoadResult {
  std::vector<Object*> objects;
  std::vector<EntryFailure> failed;

  bool whole() const { return failed.empty(); }
};

}  // namespace kiln
