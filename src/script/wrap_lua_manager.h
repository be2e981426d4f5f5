#pragma once
// Script API of the Lua host (class "LuaManager").

namespace lbind {
class State;
}

namespace vorn {

void RegisterLuaManager(lbind::State& state);

}  // namespace vorn
