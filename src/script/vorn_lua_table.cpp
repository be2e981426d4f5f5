#include "script/vorn_lua_table.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "lbind/lbind.h"

namespace vorn {
namespace {

// Marks in function_slots_.
constexpr int kMissing = -2;   // the table had no such function
constexpr int kRepeated = -3;  // an earlier entry of the list has the name

// The declared names as Lua strings, one registry slot per distinct name
// and one slot list per declared list, made once per state: a call pushes
// its name from a slot instead of hashing the text again.
class InternedNames {
 public:
  std::shared_ptr<const std::vector<int>> SlotsOf(lua_State* L, const DeclaredNames& names) {
    Entry& entry = lists_[names.get()];
    if (!entry.slots) {
      // Holding an owned list keeps its address from being reused by another.
      entry.keep = names;
      auto slots = std::make_shared<std::vector<int>>();
      slots->reserve(names->size());
      for (const std::string& name : *names) slots->push_back(SlotOf(L, name));
      entry.slots = std::move(slots);
    }
    return entry.slots;
  }

 private:
  int SlotOf(lua_State* L, const std::string& name) {
    auto [it, added] = slots_.try_emplace(name, LUA_NOREF);
    if (added) {
      lua_pushlstring(L, name.data(), name.size());
      it->second = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    return it->second;
  }

  struct Entry {
    DeclaredNames keep;
    std::shared_ptr<const std::vector<int>> slots;
  };
  std::unordered_map<const DeclaredNames::List*, Entry> lists_;
  std::unordered_map<std::string, int> slots_;
};

}  // namespace

VornLuaTable::VornLuaTable(lbind::TableRef luaTable, Names functionNames, bool isStaticFunction)
    : lua_table_(std::move(luaTable)), function_names_(std::move(functionNames)), is_static_function_(isStaticFunction) {
  InitFunctions();
}

void VornLuaTable::Dispose() {
  if (lua_State* L = lua_table_.state().lua())
    for (int slot : function_slots_)
      if (slot >= 0) luaL_unref(L, LUA_REGISTRYINDEX, slot);
  function_slots_.clear();
  name_slots_.reset();
  lua_table_.Release();
}

bool VornLuaTable::CheckStateTop() const {
  if (!lua_table_.alive()) return false;
  return lua_gettop(lua_table_.state().lua()) != -1;
}

std::optional<lbind::FunctionRef> VornLuaTable::CachedFunction(std::string_view name) const {
  const std::optional<uint32_t> index = function_names_.IndexOf(name);
  if (!is_function_inited_ || !index) return std::nullopt;
  const int slot = function_slots_[*index];
  lua_State* L = lua_table_.state().lua();
  if (slot < 0 || !L) return lbind::FunctionRef();
  lbind::detail::TopGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot);
  return lbind::FunctionRef::FromStack(L, -1);
}

void VornLuaTable::InitFunctions() {
  if (is_function_inited_ || !CheckStateTop() || !function_names_) return;
  lbind::State* state = lua_table_.state().state();
  lua_State* L = state->lua();
  name_slots_ = state->Extension<InternedNames>().SlotsOf(L, function_names_);
  const std::vector<int>& names = *name_slots_;
  function_slots_.assign(names.size(), kMissing);
  lbind::detail::TopGuard guard(L);
  lua_table_.Push(L);
  for (size_t i = 0; i < names.size(); ++i) {
    // Equal names share one interned slot.
    bool repeated = false;
    for (size_t j = 0; j < i && !repeated; ++j) repeated = names[j] == names[i];
    if (repeated) {
      function_slots_[i] = kRepeated;
      continue;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, names[i]);
    lua_gettable(L, -2);
    if (lua_type(L, -1) == LUA_TFUNCTION) function_slots_[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    else lua_pop(L, 1);
  }
  is_function_inited_ = true;
}

void VornLuaTable::CallFunction(std::string_view function, std::span<const lbind::Value> funcParams) {
  InitFunctions();
  if (!is_function_inited_) {
    if (lua_table_.alive()) TableCall(kNoSlot, function, funcParams);
    return;
  }
  if (const std::optional<uint32_t> index = function_names_.IndexOf(function))
    CallDeclared(*index, function, funcParams);
}

void VornLuaTable::CallFunction(DeclaredName function, std::span<const lbind::Value> funcParams) {
  if (function.list != function_names_.get()) return CallFunction(function.name(), funcParams);
  InitFunctions();
  if (is_function_inited_) CallDeclared(function.index, function.name(), funcParams);
}

// The cached function lives in the table's state: when the table is not
// alive, neither is it, so only the table is ever called.
void VornLuaTable::CallDeclared(uint32_t index, std::string_view name, std::span<const lbind::Value> params) {
  if (lua_table_.alive()) TableCall((*name_slots_)[index], name, params);
}

std::optional<VornLuaTable::Hot> VornLuaTable::HotRecord() const {
  if (!is_function_inited_ || !lua_table_.alive()) return std::nullopt;
  return Hot{lua_table_.state().core(), lua_table_.registry_slot(), name_slots_->data(), function_names_.get(),
             is_static_function_};
}

void VornLuaTable::CallHot(Hot hot, uint32_t index, std::span<const lbind::Value> params) {
  TableCall(hot.core, hot.table_slot, hot.name_slots[index], (*hot.names)[index], hot.is_static, params);
}

// Callers checked that the table is alive.
void VornLuaTable::TableCall(int name_slot, std::string_view name, std::span<const lbind::Value> params) const {
  TableCall(lua_table_.state().core(), lua_table_.registry_slot(), name_slot, name, is_static_function_, params);
}

// The rest of CheckStateTop is the top read here, once there is a function
// to call; only then is the handler pushed: most events find none.
void VornLuaTable::TableCall(lbind::detail::StateCore* core, int table_slot, int name_slot, std::string_view name,
                             bool is_static, std::span<const lbind::Value> params) {
  lua_State* L = core->L;
  if (!L) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, table_slot);
  if (name_slot >= 0) lua_rawgeti(L, LUA_REGISTRYINDEX, name_slot);
  else lua_pushlstring(L, name.data(), name.size());
  // Not raw: a table's methods may come from its class through __index.
  lua_gettable(L, -2);
  // Looked up at call time: a missing field is skipped silently.
  if (lua_type(L, -1) != LUA_TFUNCTION) return lua_pop(L, 2);
  const int top = lua_gettop(L) - 2;
  if (top < 0) return;
  // [table][function] becomes [handler][function] or [handler][function][table]:
  // the handler takes the table's slot, nothing is moved.
  const int handler = top + 1;
  int nargs = static_cast<int>(params.size());
  if (!is_static) {
    lua_pushvalue(L, handler);
    ++nargs;
  }
  if (core->traceback_ref >= 0) lua_rawgeti(L, LUA_REGISTRYINDEX, core->traceback_ref);
  else lbind::detail::PushErrorHandler(core->owner, L);
  lua_replace(L, handler);
  if (!params.empty() && !lua_checkstack(L, static_cast<int>(params.size()) + 2)) {
    lua_settop(L, top);
    throw std::length_error("too many arguments for a Lua call");
  }
  for (const auto& value : params) value.Push(L);
  const int status = lua_pcall(L, nargs, 0, handler);
  if (status != 0) {
    lbind::detail::FailedCall(core->owner, L, status, handler, lbind::ErrorAction::Raise);
    return lua_settop(L, top);
  }
  lua_settop(L, top);
}

}  // namespace vorn
