#pragma once
// Calls each layer's wiring once, and builds the start-up scene's objects:
// the UI root with its camera, the platform bridge, the Lua host and the
// application object. Slots and calls of layers not built yet stay empty
// and are skipped by the start-up sequence.

namespace kiln {
class Engine;
}

namespace vorn_host {

void WireStartupServices(kiln::Engine& engine);
// Called while the start-up scene is built.
void BuildStartupObjects(kiln::Engine& engine);

}  // namespace vorn_host
