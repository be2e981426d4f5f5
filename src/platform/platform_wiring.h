#pragma once
// Connects the platform bridge to the layers below it: the registry's
// VornSDK reset and run slots, its bridge calls (for the start-up and the
// utilities) and the bridge's script API, and the bridge's own questions
// about the layers below.

namespace kiln {
class Engine;
}

namespace vorn {

void WireBridge(kiln::Engine& engine);

}  // namespace vorn
