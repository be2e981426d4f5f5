#pragma once
// Connects the UI layer to the current engine: its script API, registered
// into each new Lua state by the host.

namespace vorn {

void WireUiApis();

}  // namespace vorn
