#include "kiln/instances.h"

#include <atomic>

namespace kiln::detail {

size_t NextInstanceSlot() {
  // Handed out once per type, from whichever thread first reaches it.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

}  // namespace kiln::detail
