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
  lua_gettable(L, -2);
  if (lua_type(L, -1) != LUA_TFUNCTION) return lua_pop(L, 2);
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
