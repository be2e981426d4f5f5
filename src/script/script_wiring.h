#pragma once
// Connects the Lua host and the small services to the start-up sequence:
// the registry's LuaManager and VornNotification slots, its Lua-host calls
// (for the utilities), the start of Lua, the UI event camera's screen-size
// reports and the engine-error hook of the reporter. AddLuaHostObjects
// builds their objects on the start-up scene.

namespace kiln {
class Engine;
}

namespace vorn {

void WireLuaHost(kiln::Engine& engine);
void AddLuaHostObjects(kiln::Engine& engine);

}  // namespace vorn
