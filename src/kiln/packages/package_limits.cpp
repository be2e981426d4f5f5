/*
 * Fetches the engine's own set of limits, created on first use.
 */
#include "kiln/packages/package_limits.h"

#include "kiln/engine.h"

namespace kiln {

PackageLimits& PackageLimits::Of(Engine& engine) { return engine.instances().GetOrCreate<PackageLimits>(); }

}  // namespace kiln
