/*
 * Counts, per loader UID, the references that callers took, and releases one only while that count
 * is above zero.
 */
#include "res/caller_references.h"

#include "kiln/engine.h"
#include "res/abstract_loader.h"

namespace vorn {

CallerReferences& CallerReferences::Current() {
  return kiln::CurrentEngine().instances().GetOrCreate<CallerReferences>();
}

// Only records: the reference has to be taken elsewhere, because Retain isn't called here while
// GiveBack does call Release.
void CallerReferences::Took(const std::shared_ptr<AbstractLoader>& loader) {
  if (!loader) return;
  Entry& entry = held_[loader->UID()];
  entry.loader = loader;
  ++entry.count;
}

bool CallerReferences::GiveBack(const std::shared_ptr<AbstractLoader>& loader) {
  if (!loader) return false;
  auto it = held_.find(loader->UID());
  if (it == held_.end()) return false;
  if (--it->second.count == 0) held_.erase(it);
  loader->Release();
  return true;
}

int CallerReferences::Held(const AbstractLoader& loader) const {
  auto it = held_.find(loader.UID());
  return it == held_.end() ? 0 : it->second.count;
}

}  // namespace vorn
