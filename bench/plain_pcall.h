#pragma once
// The reference loop of the Lua host benchmarks: the "update" function of
// each table in the global array "objects", pre-resolved into registry
// slots and called as a method with plain lua_pcall.

#include <benchmark/benchmark.h>

#include <vector>

#include "lbind/lua_api.h"

namespace vorn_bench {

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
