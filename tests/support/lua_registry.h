#pragma once
// Counts the registry slots that hold the current value of a global, so
// tests can see a Lua reference taken and given back.

#include "lbind/lua_api.h"

namespace vorn_test {

inline int RegistryRefsTo(lua_State* L, const char* global) {
  lua_getglobal(L, global);
  const int value = lua_gettop(L);
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX)) {
    if (lua_type(L, -2) == LUA_TNUMBER && lua_rawequal(L, -1, value)) ++count;
    lua_pop(L, 1);
  }
  lua_settop(L, value - 1);
  return count;
}

}  // namespace vorn_test
