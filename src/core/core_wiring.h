#pragma once
// Connects the core layer to the start-up: its script APIs, its start-up
// steps (enabling the UI camera, the scheduler, the named waits, the
// string mapping table and the notification component) and the game
// language that the definitions and the configuration take from the
// utilities. Once per engine, before the layers above it are wired.

namespace kiln {
class Engine;
}

namespace vorn {

void WireCore(kiln::Engine& engine);

}  // namespace vorn
