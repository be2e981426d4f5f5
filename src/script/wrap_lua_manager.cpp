#include "script/wrap_lua_manager.h"

#include <map>

#include "lbind/lbind.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

bool GetHasError(const LuaManager& m) { return m.luaCallHasError; }
void SetHasError(LuaManager& m, bool v) { m.luaCallHasError = v; }
bool GetTranslateHasError(const LuaManager& m) { return m.luaCallTranslateHasError; }
void SetTranslateHasError(LuaManager& m, bool v) { m.luaCallTranslateHasError = v; }

// Instance id -> bound table, a snapshot for scripts.
std::map<int32_t, lbind::TableRef> BoundTables(const LuaManager& m) {
  std::map<int32_t, lbind::TableRef> out;
  for (const auto& [id, table] : m.vornLuaTables())
    if (table.luaTable().alive()) out.emplace(id, table.luaTable().Clone());
  return out;
}

void LuaGC(LuaManager& m) { m.LuaGC(); }
void RefreshDelegateMap(LuaManager& m) { m.RefreshDelegateMap(); }

}  // namespace

void RegisterLuaManager(lbind::State& state) {
  state.Global()
      .Class<LuaManager>("LuaManager")
      .StaticReadOnly<&LuaManager::Instance>("Instance")
      .Static<&LuaManager::GetErrorTimes>("GetErrorTimes")
      .Method<&LuaGC>("LuaGC")
      .Method<&RefreshDelegateMap>("RefreshDelegateMap")
      .Property<&GetHasError, &SetHasError>("luaCallHasError")
      .Property<&GetTranslateHasError, &SetTranslateHasError>("luaCallTranslateHasError")
      .ReadOnly<&BoundTables>("vornLuaTables");
}

}  // namespace vorn
