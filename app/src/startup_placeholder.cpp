/*
 * Logs the product string when the engine starts this behaviour.
 */
#include "startup_placeholder.h"

#include "kiln/engine.h"

namespace vorn_host {

void StartupPlaceholder::Start() { engine().debug().Log("vorn started: product " + product); }

}  // namespace vorn_host
