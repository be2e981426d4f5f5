#pragma once
// VornLuaTable: a Lua table bound to one engine object, with the function
// names that may be called on it and a cache of those functions. Every
// call passes all the arguments it is given. Disposing releases the table
// and every cached function; nothing here touches a closed state.
//
// It is the compact record a per-object call reads: the table's registry
// slot, the declared list (shared by every table of a forwarder kind), that
// list's names as Lua strings made once per state, one slot per cached
// function and the object's error count.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lbind/refs.h"
#include "lbind/value.h"
#include "script/declared_names.h"
#include "script/name_key.h"

namespace vorn {

// A declared list's names as Lua strings of one state, for tables called
// one way (as plain functions or as methods): one registry slot per name,
// in list order, and each name's key for finding it by text.
struct NameSlots {
  lbind::detail::StateCore* core = nullptr;
  bool is_static = false;
  const DeclaredNames::List* names = nullptr;
  std::vector<int> slots;
  std::vector<NameKey> keys;

  std::optional<uint32_t> IndexOf(std::string_view name) const {
    const NameKey key(name);
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].Matches(key, (*names)[i], name)) return static_cast<uint32_t>(i);
    return std::nullopt;
  }
};

class VornLuaTable {
 public:
  using Names = DeclaredNames;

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
  // comes out as lbind::ScriptError (after the reporter saw it). Neither
  // touches this record after the Lua function ran: the function may
  // unbind it.
  void CallFunction(std::string_view function, std::span<const lbind::Value> funcParams);
  void CallFunction(DeclaredName function, std::span<const lbind::Value> funcParams);

  const lbind::TableRef& luaTable() const { return lua_table_; }
  const Names& functionNames() const { return function_names_; }
  bool isStaticFunction() const { return is_static_function_; }
  bool isFunctionInited() const { return is_function_inited_; }
  // The cached entry of `name` (a second reference): none when not cached,
  // an empty ref when the table had no such function.
  std::optional<lbind::FunctionRef> CachedFunction(std::string_view name) const;

  // What a call with a declared name reads, copied out so that a forwarder
  // can keep it beside itself: none until the cache is filled.
  // A call reads the state, the call form and the names' Lua strings from
  // `names`; the record is copied before the call, which may unbind the table.
  struct Hot {
    const NameSlots* names = nullptr;
    int table_slot = -1;
  };
  std::optional<Hot> HotRecord() const;

  // The failed calls of the object, as the host counts them.
  int errorTimes() const { return error_times_; }
  void set_errorTimes(int times) { error_times_ = times; }

 private:
  // Registry slot of the name's Lua string, or kNoSlot to push it from text.
  static constexpr int kNoSlot = -1;
  void CallDeclared(uint32_t index, std::string_view name, std::span<const lbind::Value> params);
  void TableCall(int name_slot, std::string_view name, std::span<const lbind::Value> params) const;
  // The name pushed from its registry slot, or from its text.
  static void TableCall(lbind::detail::StateCore* core, int table_slot, int name_slot, bool is_static,
                        std::span<const lbind::Value> params);
  static void TableCall(lbind::detail::StateCore* core, int table_slot, std::string_view name, bool is_static,
                        std::span<const lbind::Value> params);

  lbind::TableRef lua_table_;
  Names function_names_;
  // Shared by every table of this list and call form in this state.
  std::shared_ptr<const NameSlots> name_slots_;
  // In list order: the function's registry slot, or a negative mark (no
  // such function, a name repeated in the list). Same state as the table.
  std::vector<int> function_slots_;
  int error_times_ = 0;
  bool is_static_function_;
  bool is_function_inited_ = false;
};

}  // namespace vorn
