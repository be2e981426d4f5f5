/*
 * Looks up the state and the bridge the utilities share, and holds their common range checks.
 * State is found through the current engine on each call, so changing engines changes the state
 * seen.
 */
#include "core/vorn_utils_state.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/service_registry.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"

namespace vorn {

VornCoreCache& VornCoreCache::Instance() {
  return kiln::CurrentEngine().instances().GetOrCreate<VornCoreCache>();
}

namespace vorn_utils_detail {

BridgeCalls& Bridge() { return ServiceRegistry::Instance().bridge(); }

UtilsState& State() { return CurrentEngine().instances().GetOrCreate<UtilsState>(); }

void CheckLength(std::string_view what, int32_t length) {
  if (length < 0 || length > VornUtils::kMaxMeshArrayLength)
    throw std::invalid_argument(fmt::format("{} {} outside 0..{}", what, length, VornUtils::kMaxMeshArrayLength));
}

// The size is widened to signed before subtracting, so an empty array reports 0..-1.
void CheckIndex(int32_t index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= size)
    throw std::out_of_range(fmt::format("array index {} outside 0..{}", index, static_cast<int64_t>(size) - 1));
}

}  // namespace vorn_utils_detail
}  // namespace vorn
