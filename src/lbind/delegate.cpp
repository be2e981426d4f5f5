/*
 * Keeps a C++ object alive for a Lua C function by storing its shared_ptr in a userdata that
 * becomes the closure's first upvalue.
 */
#include "lbind/delegate.h"

#include <memory>

namespace lbind::detail {
namespace {

using Holder = std::shared_ptr<void>;

// Lua frees only the userdata's memory, so the shared_ptr built there by placement new must be
// destroyed by hand.
int HolderGc(lua_State* L) {
  auto* holder = static_cast<Holder*>(lua_touserdata(L, 1));
  if (holder) holder->~Holder();
  return 0;
}

}  // namespace

void PushNativeFunction(lua_State* L, std::shared_ptr<void> holder, lua_CFunction call) {
  new (lua_newuserdata(L, sizeof(Holder))) Holder(std::move(holder));
  lua_newtable(L);
  lua_pushcfunction(L, &HolderGc);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, call, 1);
}

void* NativeFunctionHolder(lua_State* L) {
  auto* holder = static_cast<Holder*>(lua_touserdata(L, lua_upvalueindex(1)));
  return holder ? holder->get() : nullptr;
}

}  // namespace lbind::detail
