#pragma once
// What the Lua host benchmarks share: a started host whose state holds the
// global array "objects" of 1,000 tables with an "update" method, the raw
// call-time lookup the references make, and the reference loop that calls
// those methods, pre-resolved into registry slots, with plain lua_pcall.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lbind/lua_api.h"
#include "script/lua_manager.h"

namespace vorn_bench {

inline constexpr int kObjects = 1000;

inline constexpr char kObjectTables[] = R"(
  local function update(self) self.n = self.n + 1 end
  objects = {}
  for i = 1, 1000 do objects[i] = { n = 0, update = update } end
)";

// Makes `engine` current and quiet, starts a Lua host on it and makes the
// tables.
inline vorn::LuaManager& StartHostWithTables(kiln::Engine& engine) {
  engine.MakeCurrent();
  engine.debug().set_console(nullptr);
  engine.application().dataPath = std::filesystem::temp_directory_path().string();
  engine.application().persistentDataPath = engine.application().dataPath;
  auto& host = engine.CreateGameObject("LuaHost").AddComponent<vorn::LuaManager>();
  host.StartInit();
  host.GetLuaState()->DoString(kObjectTables, "=bench");
  return host;
}

// objects[i], 1-based.
inline lbind::TableRef ObjectTable(lbind::State& lua, int i) {
  lua_State* L = lua.lua();
  lua.GetTable("objects").Push(L);
  lua_rawgeti(L, -1, i);
  lbind::TableRef table = lbind::TableRef::FromStack(L, -1);
  lua_pop(L, 2);
  return table;
}

// Registry slots of objects[1..count], for the raw references.
inline std::vector<int> ObjectTableSlots(lua_State* L, int count) {
  std::vector<int> tables;
  lua_getglobal(L, "objects");
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  lua_pop(L, 1);
  return tables;
}

// A registry slot holding the name, interned once.
inline int InternedName(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The call-time lookup every host call makes, in raw C API: the field
// `name` of the table (through metatables), pcalled as a method when it is
// a function.
inline void LookUpAndCall(lua_State* L, int table, int name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, table);
  lua_rawgeti(L, LUA_REGISTRYINDEX, name);
  lua_gettable(L, -2);
  if (lua_type(L, -1) == LUA_TFUNCTION) {
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    lua_pop(L, 1);
  } else {
    lua_pop(L, 2);
  }
}

inline void RunPlainPcall(benchmark::State& st, lua_State* L, int count) {
  std::vector<int> tables, functions;
  lua_getglobal(L, "objects");
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    lua_getfield(L, -1, "update");
    functions.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  lua_pop(L, 1);
  for (auto _ : st) {
    for (int i = 0; i < count; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, functions[i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, tables[i]);
      if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    }
  }
  st.SetItemsProcessed(st.iterations() * count);
}

}  // namespace vorn_bench
