#pragma once
// The one-time move of the lazy-download records from the engine's stored
// preferences into the stream-preferences store. An engine key goes only
// once the store holding its record was saved, so a failed save loses no
// record and the move is tried again at the next start. Main thread.

namespace vorn {

enum class MigrationResult {
  StoreDisabled,  // nothing to do
  NothingToMove,  // no version yet: marked done
  Moved,          // records moved and marked done
  Deferred,       // already done, no downloaded list, or the save failed
};

MigrationResult CheckResaveStreamPrefs();

}  // namespace vorn
