#pragma once
// The loader references that a caller's own requests took and still hold
// (an audio clip's request keeps its reference rather than putting it on a
// target). Releasing through the caller gives back only these, so a script
// cannot take away a reference that a widget or an object keeps. Loaders
// are told apart by UID. One ledger per engine for the scripts (Current()),
// emptied with the loaders on the resource layer's reset. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vorn {

class AbstractLoader;

class CallerReferences {
 public:
  static CallerReferences& Current();

  void Took(const std::shared_ptr<AbstractLoader>& loader);
  // Gives back one reference the caller holds; false when it holds none.
  bool GiveBack(const std::shared_ptr<AbstractLoader>& loader);
  int Held(const AbstractLoader& loader) const;
  void Clear() { held_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<AbstractLoader> loader;
    int count = 0;
  };
  std::unordered_map<uint32_t, Entry> held_;
};

}  // namespace vorn
