// Class and module tables, their metamethods and overload dispatch.
#include "lbind/registry.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "kiln/object.h"
#include "lbind/detail/api_record.h"
#include "lbind/detail/call_impl.h"
#include "lbind/detail/class_info.h"
#include "lbind/detail/keys.h"
#include "lbind/state.h"

namespace lbind {
namespace detail {
namespace {

template <class F>
void* FnToPtr(F fn) {
  return reinterpret_cast<void*>(fn);
}
lua_CFunction PtrToFn(void* p) { return reinterpret_cast<lua_CFunction>(p); }

ClassInfo* UpvalueClass(lua_State* L) { return static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Looks `key` (at index 2) up in the getters/setters tables of `cls` and its
// bases; the stored C function, or null.
lua_CFunction FindAccessor(lua_State* L, const ClassInfo* cls, int ClassInfo::*table) {
  for (const ClassInfo* c = cls; c; c = c->bases.empty() ? nullptr : c->bases.front().base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->*table);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    void* p = lua_touserdata(L, -1);
    lua_pop(L, 2);
    if (p) return PtrToFn(p);
  }
  return nullptr;
}

std::string KeyText(lua_State* L) {
  const char* s = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  return s ? s : fmt::format("({})", luaL_typename(L, 2));
}

// __index of instances of classes with properties: methods, then getters.
int InstanceIndex(lua_State* L) {
  ClassInfo* cls = UpvalueClass(L);
  lua_settop(L, 2);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->methods_ref);
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  if (!lua_isnil(L, -1)) return 1;
  lua_settop(L, 2);
  if (lua_CFunction getter = FindAccessor(L, cls, &ClassInfo::getters_ref)) return getter(L);
  lua_pushnil(L);
  return 1;
}

int InstanceNewIndex(lua_State* L) {
  ClassInfo* cls = UpvalueClass(L);
  lua_settop(L, 3);
  if (lua_CFunction setter = FindAccessor(L, cls, &ClassInfo::setters_ref)) return setter(L);
  bool has_getter = FindAccessor(L, cls, &ClassInfo::getters_ref) != nullptr;
  return Protect(L, [&]() -> int {
    if (has_getter) throw std::runtime_error(fmt::format("property '{}' of {} is read-only", KeyText(L), cls->name));
    throw std::runtime_error(fmt::format("{} has no property '{}'", cls->name, KeyText(L)));
  });
}

// The class table's metamethods, for `cls`. Called straight from the
// waiting metatable's too, so a first use runs in the same frame as later
// ones (argument errors name the same function).
int StaticIndexOf(lua_State* L, ClassInfo* cls) {
  lua_settop(L, 2);
  if (lua_CFunction getter = FindAccessor(L, cls, &ClassInfo::static_getters_ref)) return getter(L);
  // Inherited statics, then methods (Foo.Method(obj, ...) works too).
  for (const ClassInfo* c = cls->bases.empty() ? nullptr : cls->bases.front().base; c;
       c = c->bases.empty() ? nullptr : c->bases.front().base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->static_ref);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) return 1;
    lua_settop(L, 2);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->methods_ref);
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  return 1;
}

int StaticNewIndexOf(lua_State* L, ClassInfo* cls) {
  lua_settop(L, 3);
  if (lua_CFunction setter = FindAccessor(L, cls, &ClassInfo::static_setters_ref)) return setter(L);
  if (FindAccessor(L, cls, &ClassInfo::static_getters_ref)) {
    return Protect(L, [&]() -> int {
      throw std::runtime_error(fmt::format("property '{}' of {} is read-only", KeyText(L), cls->name));
    });
  }
  lua_rawset(L, 1);  // scripts may add their own fields to a class table
  return 0;
}

// Foo(...) is Foo.New(...).
int StaticCallOf(lua_State* L, ClassInfo* cls) {
  lua_pushliteral(L, "New");
  lua_rawget(L, 1);
  if (lua_isnil(L, -1)) {
    return Protect(L, [&]() -> int { throw std::runtime_error(cls->name + " has no constructor"); });
  }
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

int StaticIndex(lua_State* L) { return StaticIndexOf(L, UpvalueClass(L)); }
int StaticNewIndex(lua_State* L) { return StaticNewIndexOf(L, UpvalueClass(L)); }
int StaticCall(lua_State* L) { return StaticCallOf(L, UpvalueClass(L)); }

int InstanceGc(lua_State* L) {
  auto* box = static_cast<Box*>(lua_touserdata(L, 1));
  if (box && box->cls) {
    ClassInfo* cls = box->cls;
    box->cls = nullptr;  // a resurrected box no longer passes ToBox
    box->check = 0;
    cls->destroy(PayloadOf(box));
  }
  return 0;
}

int InstanceToString(lua_State* L) {
  Box* box = ToBox(L, 1);
  if (!box) {
    lua_pushliteral(L, "null");
    return 1;
  }
  if (box->cls->kind == Kind::Engine) {
    kiln::Object* o = static_cast<kiln::Ref<kiln::Object>*>(PayloadOf(box))->get();
    if (!o) lua_pushliteral(L, "null");
    else lua_pushfstring(L, "%s: %s", box->cls->name.c_str(), o->name().c_str());
    return 1;
  }
  lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), lua_topointer(L, 1));
  return 1;
}

// Distinct userdata of engine objects are equal only when both were
// destroyed (a live object always has one userdata).
int EngineEq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  auto object = [](Box* box) -> kiln::Object* {
    if (!box || box->cls->kind != Kind::Engine) return nullptr;
    return static_cast<kiln::Ref<kiln::Object>*>(PayloadOf(box))->get();
  };
  bool equal = a && b && object(a) == object(b);
  lua_pushboolean(L, equal);
  return 1;
}

// The one __eq closure of engine objects (Lua 5.1 calls __eq only when
// both operands share the same metamethod value).
void PushEngineEq(lua_State* L) {
  lua_pushlightuserdata(L, Key(kSharedMetaKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushcfunction(L, &EngineEq);
    lua_pushlightuserdata(L, Key(kSharedMetaKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
}

std::string ArgumentList(lua_State* L, int first) {
  std::string out = "(";
  for (int i = first; i <= lua_gettop(L); ++i) {
    if (i > first) out += ", ";
    out += TypeNameAt(L, i);
  }
  return out + ")";
}

int Dispatch(lua_State* L) {
  auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  int nargs = lua_gettop(L);
  for (const Entry& e : set->entries)
    if (e.match(L, nargs, e.defaults)) return e.body(L, e.defaults);
  return Protect(L, [&]() -> int {
    throw std::runtime_error(fmt::format("no overload of {} takes {}", set->name, ArgumentList(L, set->method ? 2 : 1)));
  });
}

// Sets table[name] (table at `index`) to the callable form of `set`.
void PushCallable(lua_State* L, OverloadSet& set) {
  if (set.entries.size() == 1) {
    const Entry& e = set.entries.front();
    if (e.defaults) {
      lua_pushlightuserdata(L, const_cast<void*>(e.defaults));
      lua_pushcclosure(L, e.with_defaults, 1);
    } else {
      lua_pushcfunction(L, e.direct);
    }
  } else {
    lua_pushlightuserdata(L, &set);
    lua_pushcclosure(L, &Dispatch, 1);
  }
}

// `name_direct` false: the stub was named when the member was registered.
void AddToSet(lua_State* L, int table_ref_or_index, bool is_ref, OverloadSet& set, std::string_view name,
              bool name_direct = true) {
  if (State* state = State::From(L)) {
    const Entry& e = set.entries.back();
    if (e.direct && name_direct) state->classes().Name(FnToPtr(e.direct), name);
    if (e.defaults) state->classes().Name(e.defaults, name);
    state->classes().Name(&set, name);
  }
  if (is_ref) lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref_or_index);
  else lua_pushvalue(L, table_ref_or_index);
  lua_pushlstring(L, name.data(), name.size());
  PushCallable(L, set);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void RefreshIndex(lua_State* L, ClassInfo& cls) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref);
  if (cls.has_properties) {
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, &InstanceIndex, 1);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
  }
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

void MarkProperties(lua_State* L, ClassInfo& cls) {
  if (!cls.has_properties) {
    cls.has_properties = true;
    if (cls.built) RefreshIndex(L, cls);
  }
  for (ClassInfo* d : cls.derived) MarkProperties(L, *d);
}

int NewRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }

lua_State* OpenLua(State& state) {
  lua_State* L = state.lua();
  if (!L) throw std::logic_error("lbind: the state is closed");
  return L;
}

OverloadSet& SetOf(std::unordered_map<std::string, std::unique_ptr<OverloadSet>>& sets, const std::string& key,
                   std::string display, bool method) {
  auto& slot = sets[key];
  if (!slot) {
    slot = std::make_unique<OverloadSet>();
    slot->name = std::move(display);
    slot->method = method;
  }
  return *slot;
}

// How scripts see a member of each kind; `T(...)` calls `T.New`.
void RecordMember(State& state, const ClassInfo& cls, MemberKind kind, std::string_view name, const Entry& entry) {
  using Join = ApiRecord::Join;
  ApiRecord& record = ApiRecordOf(state);
  const ApiMember::Overload overload{entry.describe, entry.defaults};
  auto bound = [&](ApiKind api_kind, Join join) { record.NoteClassMember(cls, name, api_kind, join, &overload, nullptr); };
  auto setter = [&](ApiKind api_kind) { record.NoteClassMember(cls, name, api_kind, Join::Setter, nullptr, entry.describe); };
  switch (kind) {
    case MemberKind::Method:
      return bound(ApiKind::Method, Join::Overload);
    case MemberKind::Static:
      return bound(name == "New" ? ApiKind::Constructor : ApiKind::Static, Join::Overload);
    case MemberKind::Meta:
      return bound(ApiKind::Operator, Join::Overload);
    case MemberKind::Getter:
      return bound(ApiKind::Property, Join::Getter);
    case MemberKind::StaticGetter:
      return bound(ApiKind::StaticProperty, Join::Getter);
    case MemberKind::Setter:
      return setter(ApiKind::Property);
    case MemberKind::StaticSetter:
      return setter(ApiKind::StaticProperty);
    case MemberKind::Enum:
      return;  // recorded whole by AddEnum
  }
}

int ReadOnlyEnum(lua_State* L) {
  return Protect(L, [&]() -> int { throw std::runtime_error("enum values are read-only"); });
}

const char* CString(const char* key) { return key; }
const char* CString(const std::string& key) { return key.c_str(); }

// Integer constants as a read-only table at table[name].
template <class Values>
void SetEnumTable(State& state, const TableRef& table, std::string_view name, const Values& values) {
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  table.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (const auto& [key, value] : values) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_setfield(L, -2, CString(key));
  }
  lua_newtable(L);
  lua_pushcfunction(L, &ReadOnlyEnum);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  lua_rawset(L, -3);
}

ApiMember EnumMember(std::string_view name, std::initializer_list<std::pair<const char*, long long>> values) {
  ApiMember member;
  member.name = std::string(name);
  member.kind = ApiKind::Enum;
  for (const auto& [key, value] : values) member.values.emplace_back(key, value);
  return member;
}

}  // namespace

void KeepData(State& state, std::shared_ptr<void> data) { state.classes().Keep(std::move(data)); }

void AddFunction(State& state, const TableRef& table, const std::string& path, std::string_view name,
                 Entry entry) {
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  std::string display = path.empty() ? std::string(name) : path + "." + std::string(name);
  // Kept by the class table, which lives as long as the State object: Lua
  // code run by finalisers during close may still reach these closures.
  auto& sets = state.classes().module_sets();
  OverloadSet& set = SetOf(sets, display + "@" + std::to_string(reinterpret_cast<uintptr_t>(table.identity())),
                           display, false);
  set.entries.push_back(entry);
  table.Push(L);
  AddToSet(L, lua_gettop(L), false, set, name);
  ApiRecordOf(state).NoteModuleMember(path, name, ApiKind::Function, ApiRecord::Join::Overload,
                                      {entry.describe, entry.defaults});
}

namespace {

void ApplyEnum(State& state, ClassInfo& cls, std::string_view name,
               const std::vector<std::pair<std::string, long long>>& values) {
  SetEnumTable(state, StaticTable(state, cls), name, values);
}

// Puts one member into the tables of a built class.
void ApplyMember(State& state, ClassInfo& cls, const std::string& qualified, MemberKind kind, std::string_view name,
                 const Entry& entry, bool name_direct) {
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  // Overload sets are keyed by kind and name; accessors have none.
  auto set = [&](const char* prefix, bool method) -> OverloadSet& {
    std::string key = std::string(prefix).append(name);
    return SetOf(cls.overloads, key, std::string(qualified).append(".").append(name), method).Add(entry);
  };
  switch (kind) {
    case MemberKind::Method:
      AddToSet(L, cls.methods_ref, true, set("m:", true), name, name_direct);
      break;
    case MemberKind::Static:
      AddToSet(L, cls.static_ref, true, set("s:", false), name, name_direct);
      break;
    case MemberKind::Meta:
      AddToSet(L, cls.metatable_ref, true, set("x:", false), name, name_direct);
      break;
    case MemberKind::Getter:
    case MemberKind::Setter:
    case MemberKind::StaticGetter:
    case MemberKind::StaticSetter: {
      int ref = kind == MemberKind::Getter         ? cls.getters_ref
                : kind == MemberKind::Setter       ? cls.setters_ref
                : kind == MemberKind::StaticGetter ? cls.static_getters_ref
                                                   : cls.static_setters_ref;
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pushlstring(L, name.data(), name.size());
      lua_pushlightuserdata(L, FnToPtr(entry.direct));
      lua_rawset(L, -3);
      break;
    }
    case MemberKind::Enum:
      break;  // ApplyEnum
  }
}

// Methods: a miss in the class's table continues in the base's.
void LinkMethods(lua_State* L, const ClassInfo& cls, const ClassInfo& base) {
  TopGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
  lua_newtable(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, base.methods_ref);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
}

// Names of stubs for argument errors go in at registration, whether or not
// the class is built yet: the first name given for a stub counts.
void NameStub(State& state, MemberKind kind, std::string_view name, const Entry& entry) {
  bool callable = kind == MemberKind::Method || kind == MemberKind::Static || kind == MemberKind::Meta;
  if (callable && entry.direct) state.classes().Name(FnToPtr(entry.direct), name);
}

}  // namespace

void AddMember(State& state, ClassInfo& cls, const std::string& qualified, MemberKind kind, std::string_view name,
               const Entry& entry) {
  lua_State* L = OpenLua(state);
  if (kind == MemberKind::Meta &&
      (name == "__index" || name == "__newindex" || name == "__gc" || name.rfind("__", 0) != 0))
    throw std::logic_error(fmt::format("lbind: {} cannot be bound as a metamethod", name));
  if (cls.built) {
    ApplyMember(state, cls, qualified, kind, name, entry, true);
  } else {
    NameStub(state, kind, name, entry);
    ClassTable& classes = state.classes();
    if (cls.first_pending == ClassInfo::kNoMember ||
        classes.TextAt(cls.pending_path, cls.pending_path_size) != qualified) {
      cls.pending_path = classes.Text(qualified);
      cls.pending_path_size = static_cast<uint32_t>(qualified.size());
    }
    ClassTable::PendingMember& member = classes.AddPending(cls);
    member.kind = kind;
    member.path = cls.pending_path;
    member.path_size = cls.pending_path_size;
    member.name = classes.Text(name);
    member.name_size = static_cast<uint32_t>(name.size());
    member.entry = entry;
  }
  if (kind == MemberKind::Getter || kind == MemberKind::Setter) {
    TopGuard guard(L);
    MarkProperties(L, cls);
  }
  RecordMember(state, cls, kind, name, entry);
}

void AddBase(State& state, ClassInfo& cls, int base_slot, void* (*upcast)(void*)) {
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  ClassInfo* base = state.classes().Find(base_slot);
  if (!base) throw std::logic_error(fmt::format("lbind: register the base of {} first", cls.name));
  for (const auto& link : cls.bases)
    if (link.base == base) return;
  if (!cls.bases.empty()) throw std::logic_error(fmt::format("lbind: {} already has a base", cls.name));
  cls.bases.push_back({base, upcast});
  base->derived.push_back(&cls);
  if (cls.built) {
    BuildClass(state, *base);
    LinkMethods(L, cls, *base);
  }
  if (base->has_properties) MarkProperties(L, cls);
}

void AddEnum(State& state, ClassInfo& cls, std::string_view name,
             std::initializer_list<std::pair<const char*, long long>> values) {
  ClassTable::EnumValues list;
  list.reserve(values.size());
  for (const auto& [key, value] : values) list.emplace_back(key, value);
  if (cls.built) {
    ApplyEnum(state, cls, name, list);
  } else {
    ClassTable& classes = state.classes();
    const uint32_t values = classes.KeepEnumValues(std::move(list));
    ClassTable::PendingMember& member = classes.AddPending(cls);
    member.kind = MemberKind::Enum;
    member.name = classes.Text(name);
    member.name_size = static_cast<uint32_t>(name.size());
    member.path = values;
  }
  ApiRecordOf(state).AddClassMember(cls, EnumMember(name, values), ApiRecord::Join::Replace);
}

namespace {

// The metatable of class tables whose class is not built yet: any use
// builds the class (which gives the table its own metatable) and repeats.
ClassInfo* UnbuiltClassAt(lua_State* L, int index) {
  lua_pushlightuserdata(L, Key(kUnbuiltKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  ClassInfo* cls = nullptr;
  if (lua_istable(L, -1)) {
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    cls = static_cast<ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return cls;
}

// The class of the waiting class table at 1, built; null for any other table.
ClassInfo* BuildFromLua(lua_State* L) {
  ClassInfo* cls = UnbuiltClassAt(L, 1);
  State* state = State::From(L);
  if (!cls || !state) return nullptr;
  Protect(L, [&] {
    BuildClass(*state, *cls);
    return 0;
  });
  return cls;
}

// Building may have put the key into the table itself, where the class's
// own metamethods would never have been asked.
int UnbuiltIndex(lua_State* L) {
  lua_settop(L, 2);
  ClassInfo* cls = BuildFromLua(L);
  lua_pushvalue(L, 2);
  lua_rawget(L, 1);
  if (!cls || !lua_isnil(L, -1)) return 1;
  lua_settop(L, 2);
  return StaticIndexOf(L, cls);
}

int UnbuiltNewIndex(lua_State* L) {
  lua_settop(L, 3);
  ClassInfo* cls = BuildFromLua(L);
  lua_pushvalue(L, 2);
  lua_rawget(L, 1);
  bool present = !lua_isnil(L, -1);
  lua_settop(L, 3);
  if (!cls || present) {
    lua_rawset(L, 1);
    return 0;
  }
  return StaticNewIndexOf(L, cls);
}

int UnbuiltCall(lua_State* L) {
  if (ClassInfo* cls = BuildFromLua(L)) return StaticCallOf(L, cls);
  return Protect(L, []() -> int { throw std::runtime_error("attempt to call a table value"); });
}

// Registry[key], made by `make` the first time.
void PushRegistryTable(lua_State* L, const char& key, void (*make)(lua_State*)) {
  lua_pushlightuserdata(L, Key(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  make(L);
  lua_pushlightuserdata(L, Key(key));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void MakeUnbuiltMeta(lua_State* L) {
  lua_createtable(L, 0, 3);
  lua_pushcfunction(L, &UnbuiltIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &UnbuiltNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &UnbuiltCall);
  lua_setfield(L, -2, "__call");
}

// Sized for a whole script API's classes.
void MakeClassMap(lua_State* L) { lua_createtable(L, 0, 128); }

// The class table, waiting for its class to be built.
int NewClassTable(lua_State* L, ClassInfo& cls) {
  lua_newtable(L);
  PushRegistryTable(L, kUnbuiltMetaKey, &MakeUnbuiltMeta);
  lua_setmetatable(L, -2);
  PushRegistryTable(L, kUnbuiltKey, &MakeClassMap);
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, &cls);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return NewRef(L);
}

void MakeInstanceMetatable(lua_State* L, ClassInfo& cls) {
  lua_newtable(L);
  lua_pushlightuserdata(L, &cls);
  lua_rawseti(L, -2, 1);
  lua_pushcfunction(L, &InstanceGc);
  lua_setfield(L, -2, "__gc");
  lua_pushlightuserdata(L, &cls);
  lua_pushcclosure(L, &InstanceNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &InstanceToString);
  lua_setfield(L, -2, "__tostring");
  if (cls.kind == Kind::Engine) {
    PushEngineEq(L);
    lua_setfield(L, -2, "__eq");
  }
  lua_pushstring(L, cls.name.c_str());
  lua_setfield(L, -2, "__name");
  cls.metatable_ref = NewRef(L);
  RefreshIndex(L, cls);
}

// The class table's own metatable, in place of the waiting one.
void MakeClassMetatable(lua_State* L, ClassInfo& cls) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.static_ref);
  lua_newtable(L);
  lua_pushlightuserdata(L, &cls);
  lua_pushcclosure(L, &StaticIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, &cls);
  lua_pushcclosure(L, &StaticNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushlightuserdata(L, &cls);
  lua_pushcclosure(L, &StaticCall, 1);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
  PushRegistryTable(L, kUnbuiltKey, &MakeClassMap);
  lua_pushvalue(L, -2);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

}  // namespace

void BuildClass(State& state, ClassInfo& cls) {
  if (cls.built) return;
  for (const auto& link : cls.bases) BuildClass(state, *link.base);
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  cls.built = true;
  lua_newtable(L);
  cls.methods_ref = NewRef(L);
  lua_newtable(L);
  cls.getters_ref = NewRef(L);
  lua_newtable(L);
  cls.setters_ref = NewRef(L);
  lua_newtable(L);
  cls.static_getters_ref = NewRef(L);
  lua_newtable(L);
  cls.static_setters_ref = NewRef(L);
  MakeInstanceMetatable(L, cls);
  MakeClassMetatable(L, cls);
  if (!cls.bases.empty()) LinkMethods(L, cls, *cls.bases.front().base);
  ClassTable& classes = state.classes();
  uint32_t at = cls.first_pending;
  cls.first_pending = cls.last_pending = ClassInfo::kNoMember;
  std::string path;
  while (at != ClassInfo::kNoMember) {
    // Copies: applying adds names to the text (and may grow the list).
    const ClassTable::PendingMember member = classes.Pending(at);
    at = member.next;
    const std::string name(classes.TextAt(member.name, member.name_size));
    if (member.kind == MemberKind::Enum) {
      ApplyEnum(state, cls, name, classes.EnumValuesAt(member.path));
      continue;
    }
    const std::string_view member_path = classes.TextAt(member.path, member.path_size);
    if (member_path != path) path.assign(member_path);
    ApplyMember(state, cls, path, member.kind, name, member.entry, false);
  }
}

ClassInfo& DeclareClassImpl(State& state, const TableRef& table, std::string_view name, int slot,
                            std::unique_ptr<ClassInfo> info) {
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  ClassInfo* cls = nullptr;
  if (!info) {
    cls = state.classes().Find(slot);
  } else {
    cls = &state.classes().Add(std::move(info));
    cls->static_ref = NewClassTable(L, *cls);
  }
  if (!cls) throw std::logic_error("lbind: class slot not registered");
  if (table.empty()) return *cls;  // an opaque class, in no module
  table.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->static_ref);
  lua_rawset(L, -3);
  return *cls;
}

TableRef StaticTable(State& state, ClassInfo& cls) {
  BuildClass(state, cls);
  lua_State* L = OpenLua(state);
  TopGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.static_ref);
  return TableRef::FromStack(L, -1);
}

}  // namespace detail

Module Module::Sub(std::string_view name) {
  lua_State* L = detail::OpenLua(*state_);
  detail::TopGuard guard(L);
  table_.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  } else if (lua_type(L, -1) != LUA_TTABLE) {
    throw std::logic_error(fmt::format("lbind: '{}' in {} is not a table", name, path_.empty() ? "_G" : path_));
  }
  return Module(*state_, TableRef::FromStack(L, -1), path_.empty() ? std::string(name) : path_ + "." + std::string(name));
}

namespace {

struct RawFunction {
  lua_CFunction fn;
  int results;
  std::string name;
};

// Hand-written functions still run inside the trampoline; debug builds also
// check the promised stack effect.
int RunRaw(lua_State* L) {
  auto* raw = static_cast<RawFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  int top = lua_gettop(L);
  return detail::Protect(L, [&] {
    int n = raw->fn(L);
    if (detail::kCheckStack && n >= 0 && raw->results >= 0 && (n != raw->results || lua_gettop(L) != top + n)) {
      throw std::logic_error(
          fmt::format("stack imbalance in '{}': promised {} results above the arguments, left {} and returned {}",
                      raw->name, raw->results, lua_gettop(L) - top, n));
    }
    return n;
  });
}

}  // namespace

Module& Module::Raw(std::string_view name, lua_CFunction fn, int results) {
  lua_State* L = detail::OpenLua(*state_);
  detail::TopGuard guard(L);
  auto raw = std::make_shared<RawFunction>(RawFunction{fn, results, path_.empty() ? std::string(name) : path_ + "." + std::string(name)});
  table_.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushlightuserdata(L, raw.get());
  lua_pushcclosure(L, &RunRaw, 1);
  state_->classes().Name(raw.get(), name);
  lua_rawset(L, -3);
  detail::KeepData(*state_, std::move(raw));
  detail::RecordHandWritten(*state_, path_, name, detail::ApiKind::Function, results);
  return *this;
}

namespace {
int CheckDelegate(lua_State* L) {
  detail::Protect(L, [&] {
    if (lua_type(L, 1) != LUA_TFUNCTION) detail::ThrowTypeError(L, 1, "function");
    return 0;
  });
  lua_pushvalue(L, 1);
  return 1;
}
}  // namespace

Module& Module::DelegateType(std::string_view name) {
  Raw(name, &CheckDelegate, 1);
  detail::RecordHandWritten(*state_, path_, name, detail::ApiKind::Delegate, 1);
  return *this;
}

Module& Module::Enum(std::string_view name, std::initializer_list<std::pair<const char*, long long>> values) {
  detail::SetEnumTable(*state_, table_, name, values);
  detail::ApiRecordOf(*state_).AddModuleMember(path_, detail::EnumMember(name, values),
                                               detail::ApiRecord::Join::Replace);
  return *this;
}

}  // namespace lbind
