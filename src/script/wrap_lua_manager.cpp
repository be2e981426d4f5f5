#include "script/wrap_lua_manager.h"

#include <map>

#include "lbind/lbind.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

// Instance id -> bound table, a snapshot for scripts.
std::map<int32_t, lbind::TableRef> BoundTables(const LuaManager& m) {
  std::map<int32_t, lbind::TableRef> out;
  for (const auto& [id, table] : m.vornLuaTables())
    if (table.luaTable().alive()) out.emplace(id, table.luaTable().Clone());
  return out;
}

}  // namespace

void RegisterLuaManager(lbind::State& state) {
  state.Global()
      .Class<LuaManager>("LuaManager")
      .StaticReadOnly<&LuaManager::Instance>("Instance")
      .Static<&LuaManager::GetErrorTimes>("GetErrorTimes")
      .Method<&LuaManager::LuaGC>("LuaGC")
      .Method<&LuaManager::RefreshDelegateMap>("RefreshDelegateMap")
      .Field<&LuaManager::luaCallHasError>("luaCallHasError")
      .Field<&LuaManager::luaCallTranslateHasError>("luaCallTranslateHasError")
      .ReadOnly<&BoundTables>("vornLuaTables");
}

}  // namespace vorn
