#pragma once
// The engine whose single instances the resource layer's loaders, records
// and pools belong to.

namespace kiln {
class Engine;
}

namespace vorn {

// The current engine; misuse (std::logic_error) on a thread without one.
kiln::Engine& CurrentEngine();

}  // namespace vorn
