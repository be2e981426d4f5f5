#include "script/vorn_lua_table.h"

#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "lbind/lbind.h"
#include "script/table_call.h"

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
  std::shared_ptr<const NameSlots> SlotsOf(lbind::State& state, const DeclaredNames& names, bool is_static) {
    Entry& entry = lists_[{names.get(), is_static}];
    if (!entry.slots) {
      // Holding an owned list keeps its address from being reused by another.
      entry.keep = names;
      auto slots = std::make_shared<NameSlots>();
      slots->core = state.core();
      slots->is_static = is_static;
      slots->names = names.get();
      slots->slots.reserve(names->size());
      for (const std::string& name : *names) {
        slots->slots.push_back(SlotOf(state.lua(), name));
        slots->keys.emplace_back(name);
      }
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
    std::shared_ptr<const NameSlots> slots;
  };
  std::map<std::pair<const DeclaredNames::List*, bool>, Entry> lists_;
  std::unordered_map<std::string, int> slots_;
};

}  // namespace

VornLuaTable::VornLuaTable(lbind::TableRef luaTable, Names functionNames, bool isStaticFunction)
    : lua_table_(std::move(luaTable)), function_names_(std::move(functionNames)), is_static_function_(isStaticFunction) {
  try {
    InitFunctions();
  } catch (const lbind::ScriptError&) {
    // Already reported; the first call fills again and counts a failure.
  }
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

namespace {

// The lookups of a cache fill, run as a protected call: the table's
// __index code may fail, and an error must not unwind through C++.
struct Fill {
  const std::vector<int>* names;
  std::vector<int>* slots;
};

int FillSlots(lua_State* L) {  // 1: the table, 2: the Fill
  const Fill& fill = *static_cast<const Fill*>(lua_touserdata(L, 2));
  const std::vector<int>& names = *fill.names;
  std::vector<int>& slots = *fill.slots;
  for (size_t i = 0; i < names.size(); ++i) {
    if (slots[i] == kRepeated) continue;
    lua_rawgeti(L, LUA_REGISTRYINDEX, names[i]);
    lua_gettable(L, 1);
    if (lua_type(L, -1) == LUA_TFUNCTION) slots[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    else lua_pop(L, 1);
  }
  return 0;
}

}  // namespace

void VornLuaTable::InitFunctions() {
  if (is_function_inited_ || !CheckStateTop() || !function_names_) return;
  lbind::State* state = lua_table_.state().state();
  lua_State* L = state->lua();
  std::shared_ptr<const NameSlots> name_slots =
      state->Extension<InternedNames>().SlotsOf(*state, function_names_, is_static_function_);
  const std::vector<int>& names = name_slots->slots;
  // Equal names share one interned slot.
  std::vector<int> slots(names.size(), kMissing);
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) slots[i] = kRepeated;
  Fill fill{&names, &slots};
  lbind::detail::TopGuard guard(L);
  lua_pushcfunction(L, &FillSlots);
  lua_table_.Push(L);
  lua_pushlightuserdata(L, &fill);
  auto drop = [&] {
    for (int slot : slots)
      if (slot >= 0) luaL_unref(L, LUA_REGISTRYINDEX, slot);
  };
  try {
    if (!lbind::detail::ProtectedCall(state, L, 2, 0, lbind::ErrorAction::Raise)) return drop();
  } catch (...) {
    drop();
    throw;
  }
  name_slots_ = std::move(name_slots);
  function_slots_ = std::move(slots);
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
  if (lua_table_.alive()) TableCall(name_slots_->slots[index], name, params);
}

std::optional<VornLuaTable::Hot> VornLuaTable::HotRecord() const {
  if (!is_function_inited_ || !lua_table_.alive()) return std::nullopt;
  return Hot{name_slots_.get(), lua_table_.registry_slot()};
}

// Callers checked that the table is alive.
void VornLuaTable::TableCall(int name_slot, std::string_view name, std::span<const lbind::Value> params) const {
  lbind::detail::StateCore* core = lua_table_.state().core();
  if (name_slot >= 0) TableCall(core, lua_table_.registry_slot(), name_slot, is_static_function_, params);
  else TableCall(core, lua_table_.registry_slot(), name, is_static_function_, params);
}

void VornLuaTable::TableCall(lbind::detail::StateCore* core, int table_slot, int name_slot, bool is_static,
                             std::span<const lbind::Value> params) {
  CallThroughTable(core, table_slot, NameAtSlot{name_slot}, is_static, params);
}

void VornLuaTable::TableCall(lbind::detail::StateCore* core, int table_slot, std::string_view name, bool is_static,
                             std::span<const lbind::Value> params) {
  CallThroughTable(core, table_slot, NameText{name}, is_static, params);
}

}  // namespace vorn
