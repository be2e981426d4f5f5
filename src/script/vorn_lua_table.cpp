#include "script/vorn_lua_table.h"

#include <stdexcept>

#include "lbind/lbind.h"

namespace vorn {

VornLuaTable::VornLuaTable(lbind::TableRef luaTable, Names functionNames, bool isStaticFunction)
    : lua_table_(std::move(luaTable)), function_names_(std::move(functionNames)), is_static_function_(isStaticFunction) {
  InitFunctions();
}

void VornLuaTable::Dispose() {
  lua_table_.Release();
  lua_table_functions_.clear();
}

bool VornLuaTable::CheckStateTop() const {
  if (!lua_table_.alive()) return false;
  return lua_gettop(lua_table_.state().lua()) != -1;
}

namespace {

// Names are short; a plain loop beats a call to memcmp here.
bool SameName(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

const lbind::FunctionRef* VornLuaTable::CachedFunction(std::string_view name) const {
  for (const auto& [cached, function] : lua_table_functions_)
    if (SameName(cached, name)) return &function;
  return nullptr;
}

void VornLuaTable::InitFunctions() {
  if (is_function_inited_ || !CheckStateTop() || !function_names_) return;
  for (const auto& name : *function_names_) {
    if (CachedFunction(name)) continue;
    lua_table_functions_.emplace_back(name, lua_table_.GetFunction(name));
  }
  is_function_inited_ = true;
}

void VornLuaTable::CallFunction(std::string_view function, std::span<const lbind::Value> funcParams) {
  InitFunctions();
  if (is_function_inited_) {
    const lbind::FunctionRef* cached = CachedFunction(function);
    if (!cached) return;
    if (CheckStateTop()) TableCall(function, funcParams);
    else FunctionCall(*cached, funcParams);
    return;
  }
  if (CheckStateTop()) TableCall(function, funcParams);
}

// Callers checked CheckStateTop. Handler first, then the table and its
// field: nothing is shuffled around the call (it runs every frame).
void VornLuaTable::TableCall(std::string_view name, std::span<const lbind::Value> params) const {
  lua_State* L = lua_table_.state().lua();
  lbind::State* owner = lua_table_.state().state();
  const int top = lua_gettop(L);
  const int handler = lbind::detail::PushErrorHandler(owner, L);
  lua_table_.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  // Not raw: a table's methods may come from its class through __index.
  lua_gettable(L, -2);
  // Looked up at call time: a missing field is skipped silently.
  if (lua_type(L, -1) != LUA_TFUNCTION) return lua_settop(L, top);
  int nargs = static_cast<int>(params.size());
  if (!is_static_function_) {
    lua_pushvalue(L, -2);
    ++nargs;
  }
  if (!params.empty() && !lua_checkstack(L, static_cast<int>(params.size()) + 2)) {
    lua_settop(L, top);
    throw std::length_error("too many arguments for a Lua call");
  }
  for (const auto& value : params) value.Push(L);
  const int status = lua_pcall(L, nargs, 0, handler);
  if (status != 0) {
    lbind::detail::FailedCall(owner, L, status, handler, lbind::ErrorAction::Raise);
    return lua_settop(L, top);
  }
  lua_settop(L, top);
}

void VornLuaTable::FunctionCall(const lbind::FunctionRef& function, std::span<const lbind::Value> params) const {
  if (!function.alive()) return;
  lua_State* L = function.state().lua();
  lbind::detail::TopGuard guard(L);
  const bool self = !is_static_function_;
  function.CallRaw(
      static_cast<int>(params.size()) + (self ? 1 : 0), 0,
      [&](lua_State* s) {
        if (!lua_checkstack(s, static_cast<int>(params.size()) + 2))
          throw std::length_error("too many arguments for a Lua call");
        if (self) lua_table_.Push(s);
        for (const auto& value : params) value.Push(s);
      },
      nullptr, lbind::ErrorAction::Raise);
}

}  // namespace vorn
