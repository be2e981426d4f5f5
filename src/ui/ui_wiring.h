#pragma once
// Connects the UI layer to the current engine: its script API, registered
// into each new Lua state by the host, the screens of the start-up
// sequence, the resource cache as the maker of UI objects, and the
// labels' font-material reset.

namespace kiln {
class TypeRegistry;
}

namespace vorn {

void WireUiApis();
// The screen components that templates may carry, by name.
void RegisterScreenTypes(kiln::TypeRegistry& types);

}  // namespace vorn
