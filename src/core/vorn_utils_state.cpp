#include "core/vorn_utils_state.h"

#include <stdexcept>

#include "core/vorn_core_cache.h"
#include "kiln/engine.h"

namespace vorn {

VornCoreCache& VornCoreCache::Instance() {
  return vorn_utils_detail::CurrentEngine().instances().GetOrCreate<VornCoreCache>();
}

namespace vorn_utils_detail {

kiln::Engine& CurrentEngine() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("VornUtils needs a current engine");
  return *engine;
}

UtilsState& State() { return CurrentEngine().instances().GetOrCreate<UtilsState>(); }

}  // namespace vorn_utils_detail
}  // namespace vorn
