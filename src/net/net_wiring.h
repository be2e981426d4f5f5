#pragma once
// Connects the socket layer to the current engine: the script API of
// SocketConnection, registered into each new Lua state by the host.

namespace vorn {

void WireSocketConnectionApi();

}  // namespace vorn
