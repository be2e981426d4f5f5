#pragma once
// The call of a per-object table's named function, shared by every path to
// it and inlined into the hot ones: the field is looked up at call time
// (through metatables), a missing field is skipped silently and leaves the
// stack as it was, and a Lua error comes back as lbind::ScriptError after
// the reporter saw it. Nothing when the table's state is closed.

#include <span>
#include <stdexcept>
#include <string_view>

#include "lbind/lbind.h"

namespace vorn {

// The name as the Lua string kept at a registry slot.
struct NameAtSlot {
  int slot;
  void Push(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, slot); }
};

// The name from its text.
struct NameText {
  std::string_view text;
  void Push(lua_State* L) const { lua_pushlstring(L, text.data(), text.size()); }
};

namespace table_call_detail {

inline int GetField(lua_State* L) {  // 1: the holder, 2: the name
  lua_gettable(L, 1);
  return 1;
}

// The rest of a lookup that meets code (an __index that is no table), run
// protected: [..][table][name] becomes [..][table][field], or is dropped
// when the lookup failed (the reporter saw it; thrown when it says so).
inline bool GetProtected(lbind::detail::StateCore* core, lua_State* L, int holder, int key) {
  lua_pushcfunction(L, &GetField);
  lua_pushvalue(L, holder);
  lua_pushvalue(L, key);
  bool got = false;
  try {
    got = static_cast<bool>(lbind::detail::ProtectedCall(core->owner, L, 2, 1, lbind::ErrorAction::Raise));
  } catch (...) {
    lua_settop(L, key - 2);
    throw;
  }
  if (!got) {
    lua_settop(L, key - 2);
    return false;
  }
  lua_replace(L, key);
  lua_settop(L, key);
  return true;
}

}  // namespace table_call_detail

// [..][table][name] becomes [..][table][field], the value lua_gettable
// gives, for a table whose own field is missing and that has a metatable;
// nothing is left of them when the lookup failed. The chain of __index
// tables is walked with raw reads, which run no code; an __index function
// (or any other value) continues as a protected call, so an error in it is
// the call's error and never unwinds through the host.
inline bool GetThroughMetatables(lbind::detail::StateCore* core, lua_State* L) {
  constexpr int kMaxChain = 100;  // then Lua's own lookup says what it is
  const int key = lua_gettop(L);
  int holder = key - 1;
  for (int depth = 0;; ++depth) {
    if (depth == kMaxChain) {
      lua_settop(L, holder);
      return table_call_detail::GetProtected(core, L, holder, key);
    }
    if (!lua_getmetatable(L, holder)) break;
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) break;
    if (!lua_istable(L, -1)) {
      lua_settop(L, holder == key - 1 ? key : holder);
      return table_call_detail::GetProtected(core, L, holder, key);
    }
    lua_pushvalue(L, key);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
      lua_replace(L, key);
      lua_settop(L, key);
      return true;
    }
    lua_pop(L, 1);
    if (holder != key - 1) lua_replace(L, holder);  // one slot for the holder
    holder = lua_gettop(L);
  }
  lua_settop(L, key);
  lua_pushnil(L);
  lua_replace(L, key);
  return true;
}

// The handler is pushed only once there is a function to call: most events
// find none. Indices are relative to the top, so the caller's stack needs no
// query.
template <class Name>
inline void CallThroughTable(lbind::detail::StateCore* core, int table_slot, Name name, bool is_static,
                             std::span<const lbind::Value> params) {
  lua_State* L = core->L;
  if (!L) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, table_slot);
  name.Push(L);
  // A field of the table itself needs no metatable, so no code runs.
  lua_rawget(L, -2);
  if (const int type = lua_type(L, -1); type != LUA_TFUNCTION) [[unlikely]] {
    if (type != LUA_TNIL || !lua_getmetatable(L, -2)) return lua_pop(L, 2);
    lua_pop(L, 2);
    name.Push(L);
    if (!GetThroughMetatables(core, L)) return;
    if (lua_type(L, -1) != LUA_TFUNCTION) return lua_pop(L, 2);
  }
  // [table][function] becomes [handler][function] or [handler][function][table]:
  // the handler takes the table's place, nothing is moved.
  int nargs = static_cast<int>(params.size());
  if (!is_static) {
    lua_pushvalue(L, -2);
    ++nargs;
  }
  if (core->traceback_ref >= 0) lua_rawgeti(L, LUA_REGISTRYINDEX, core->traceback_ref);
  else lbind::detail::PushErrorHandler(core->owner, L);
  lua_replace(L, is_static ? -3 : -4);
  if (!params.empty() && !lua_checkstack(L, static_cast<int>(params.size()) + 2)) {
    lua_pop(L, is_static ? 2 : 3);
    throw std::length_error("too many arguments for a Lua call");
  }
  for (const auto& value : params) value.Push(L);
  if (const int status = lua_pcall(L, nargs, 0, -(nargs + 2)); status != 0) [[unlikely]] {
    // [handler][message]; FailedCall leaves the stack below the handler.
    const int handler = lua_gettop(L) - 1;
    lbind::detail::FailedCall(core->owner, L, status, handler, lbind::ErrorAction::Raise);
    return;
  }
  lua_pop(L, 1);
}

}  // namespace vorn
