#pragma once
// Connects the Lua host to the start-up sequence: the registry's
// LuaManager slots, its Lua-host calls (for the utilities), the start of
// Lua, the script APIs of the host and the event forwarders, the UI event
// camera's screen-size reports and the engine-error hook of the reporter.
// AddLuaHostObjects builds the host's object, and the notification
// component's, on the start-up scene.

namespace kiln {
class Engine;
}

namespace vorn {

void WireLuaHost(kiln::Engine& engine);
void AddLuaHostObjects(kiln::Engine& engine);

}  // namespace vorn
