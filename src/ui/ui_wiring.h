#pragma once
// Connects the UI layer to the current engine: its script API, registered
// into each new Lua state by the host, and the labels' font-material reset.

namespace vorn {

void WireUiApis();

}  // namespace vorn
