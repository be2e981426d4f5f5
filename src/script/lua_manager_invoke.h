#pragma once
// Template body of LuaManager::InvokeFunction (it needs the binding
// layer's call templates).

#include "lbind/lbind.h"
#include "script/lua_manager.h"

namespace vorn {

template <class R>
std::optional<R> LuaManager::InvokeFunction(std::string_view name, const std::vector<lbind::Value>& args) {
  if (!state_ || !state_->is_open()) return std::nullopt;
  lbind::FunctionRef function = FindGlobal(name, true);
  if (function.empty()) return std::nullopt;
  lua_State* L = state_->lua();
  lbind::detail::TopGuard guard(L);
  int base = 0;
  auto status = function.CallRaw(
      static_cast<int>(args.size()), 1,
      [&](lua_State* s) {
        if (!lua_checkstack(s, static_cast<int>(args.size()) + 1))
          throw std::length_error("too many arguments for a Lua call");
        for (const auto& value : args) value.Push(s);
      },
      &base);
  if (!status) return std::nullopt;
  return lbind::detail::ReadResults<R>(L, base);
}

}  // namespace vorn
