#include "script/wrap_lua_manager.h"

#include <map>

#include "core/dont_destroy_on_load.h"
#include "core/vorn_notification.h"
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

VornNotification::NotifyCallback GetOnPause(const VornNotification& n) { return n.onAppPause; }
void SetOnPause(VornNotification& n, VornNotification::NotifyCallback cb) { n.onAppPause = std::move(cb); }
VornNotification::NotifyCallback GetOnFocus(const VornNotification& n) { return n.onAppFocus; }
void SetOnFocus(VornNotification& n, VornNotification::NotifyCallback cb) { n.onAppFocus = std::move(cb); }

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

void RegisterVornNotification(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<DontDestroyOnLoad>("DontDestroyOnLoad");
  global.Class<VornNotification>("VornNotification")
      .StaticReadOnly<&VornNotification::Instance>("Instance")
      .Property<&GetOnPause, &SetOnPause>("onAppPause")
      .Property<&GetOnFocus, &SetOnFocus>("onAppFocus");
}

}  // namespace vorn
