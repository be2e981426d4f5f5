#pragma once
// Script API of the game-server connection: the class `SocketConnection`
// (static `Create`, the connection's calls and properties, and its six
// handlers, readable and writable as Lua functions). Payloads cross as Lua
// strings both ways, NUL bytes included.

namespace lbind {
class State;
}

namespace vorn {

void RegisterSocketConnection(lbind::State& state);

}  // namespace vorn
