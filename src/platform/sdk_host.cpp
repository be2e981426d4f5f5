/*
 * Gives each engine one SdkHost, created on the first request.
 */
#include "platform/sdk_host.h"

#include "kiln/engine.h"

namespace vorn {

SdkHost& SdkHost::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<SdkHost>(); }

}  // namespace vorn
