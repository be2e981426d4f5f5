#pragma once
// Script API of the Lua host (LuaManager), VornNotification and
// DontDestroyOnLoad.

namespace lbind {
class State;
}

namespace vorn {

void RegisterLuaManager(lbind::State& state);
void RegisterVornNotification(lbind::State& state);

}  // namespace vorn
