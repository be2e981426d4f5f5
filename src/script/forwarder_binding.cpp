/*
 * Removes or fetches a component's table in the Lua host, with its instance id as the key.
 */
#include "script/forwarder_binding.h"

#include "kiln/component.h"
#include "script/lua_manager.h"

namespace vorn {

void UnbindForwarder(const kiln::Component& forwarder) {
  LuaManager* host = LuaManager::Instance();
  if (host && &host->engine() == &forwarder.engine()) LuaManager::RemoveLuaTableByInstanceID(forwarder.GetInstanceID());
}

lbind::TableRef BoundTableOf(const kiln::Component& forwarder) {
  const VornLuaTable* table = LuaManager::GetLuaTableByInstanceID(forwarder.GetInstanceID());
  // A table that is no longer alive is reported as unbound.
  return table && table->luaTable().alive() ? table->luaTable().Clone() : lbind::TableRef();
}

}  // namespace vorn
