#include "lbind/detail/class_info.h"

#include <atomic>

namespace lbind::detail {

int NextTypeSlot() {
  // Slots are handed out once per type, from any thread that first binds it.
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

}  // namespace lbind::detail
