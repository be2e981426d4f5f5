#pragma once
// VornLuaTable: a Lua table bound to one engine object, with the function
// names that may be called on it and a cache of those functions. Every
// call passes all the arguments it is given. Disposing releases the table
// and every cached function; nothing here touches a closed state.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lbind/refs.h"
#include "lbind/value.h"

namespace vorn {

class VornLuaTable {
 public:
  using Names = std::optional<std::vector<std::string>>;

  VornLuaTable(lbind::TableRef luaTable, Names functionNames, bool isStaticFunction);
  VornLuaTable(const VornLuaTable&) = delete;
  VornLuaTable& operator=(const VornLuaTable&) = delete;
  ~VornLuaTable() { Dispose(); }

  void Dispose();
  // The table reference exists and its state is open.
  bool CheckStateTop() const;
  // Fills the cache once, when the table is alive and names were declared.
  void InitFunctions();
  // One call, with the error asked back for this call only: a Lua error
  // comes out as lbind::ScriptError (after the reporter saw it).
  void CallFunction(std::string_view function, std::span<const lbind::Value> funcParams);

  const lbind::TableRef& luaTable() const { return lua_table_; }
  const Names& functionNames() const { return function_names_; }
  bool isStaticFunction() const { return is_static_function_; }
  bool isFunctionInited() const { return is_function_inited_; }
  // The cached entry of `name`: none when not cached, an empty ref when the
  // table had no such function.
  const lbind::FunctionRef* CachedFunction(std::string_view name) const;

 private:
  void TableCall(std::string_view name, std::span<const lbind::Value> params) const;
  void FunctionCall(const lbind::FunctionRef& function, std::span<const lbind::Value> params) const;

  lbind::TableRef lua_table_;
  Names function_names_;
  bool is_static_function_;
  // Few names per table: a flat list beats hashing.
  std::vector<std::pair<std::string, lbind::FunctionRef>> lua_table_functions_;
  bool is_function_inited_ = false;
};

}  // namespace vorn
