// Instances of registered classes: userdata boxes, casts and their errors.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "kiln/object.h"
#include "kiln/random_secret.h"
#include "lbind/convert.h"
#include "lbind/detail/class_info.h"
#include "lbind/detail/keys.h"
#include "lbind/detail/stub.h"
#include "lbind/state.h"

namespace lbind::detail {

// Searches the base links depth first; a class counts as derived from itself.
bool ClassInfo::IsA(const ClassInfo* other) const {
  if (this == other) return true;
  for (const auto& link : bases)
    if (link.base->IsA(other)) return true;
  return false;
}

// Follows the first base link that leads to the target and converts the pointer one link at a
// time, because a base part can lie at another address than the whole object. Gives null when the
// target is neither this class nor one of its bases.
void* ClassInfo::Upcast(void* payload, const ClassInfo* target) const {
  if (this == target) return payload;
  for (const auto& link : bases) {
    if (!link.base->IsA(target)) continue;
    // Only shared payloads are converted; for other kinds, or a link without an upcast function,
    // the pointer passes through unchanged.
    void* p = kind == Kind::Shared && link.upcast ? link.upcast(payload) : payload;
    return link.base->Upcast(p, target);
  }
  return nullptr;
}

ClassTable::ClassTable() {
  infos_.reserve(256);
  by_slot_.reserve(256);
  by_type_.reserve(256);
  names_.reserve(4096);
  text_.reserve(64 * 1024);
  pending_.reserve(2048);
}

// The members of all classes share one vector, and each class threads its own through it by index,
// which stays valid when the vector moves. If A, B and A add one each, A's list is 0 then 2 and
// B's is 1. The returned reference is good only until the next call, which may reallocate.
ClassTable::PendingMember& ClassTable::AddPending(ClassInfo& cls) {
  const auto at = static_cast<uint32_t>(pending_.size());
  PendingMember& member = pending_.emplace_back();
  if (cls.last_pending == ClassInfo::kNoMember) cls.first_pending = at;
  else pending_[cls.last_pending].next = at;
  cls.last_pending = at;
  return member;
}

ClassInfo& ClassTable::Add(std::unique_ptr<ClassInfo> info) {
  ClassInfo& ref = *info;
  // Slots may arrive in any order: adding slot 5 to a table of 3 grows it to 6 and leaves null in
  // the gap, which reads as not registered.
  if (by_slot_.size() <= static_cast<size_t>(ref.slot)) by_slot_.resize(ref.slot + 1, nullptr);
  by_slot_[ref.slot] = &ref;
  by_type_[ref.type] = &ref;
  infos_.push_back(std::move(info));
  return ref;
}

std::string Demangle(const char* name) {
  int status = 0;
  // The demangler hands back memory from malloc, so it has to be released with free. When
  // demangling fails, the name is returned as it came.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

ClassInfo& ClassOf(lua_State* L, int slot, const char* cpp_name) {
  State* state = State::From(L);
  ClassInfo* cls = state ? state->classes().Find(slot) : nullptr;
  if (!cls) throw std::runtime_error(fmt::format("class {} is not registered", Demangle(cpp_name)));
  return *cls;
}

ClassInfo* FindClass(State& state, int slot) { return state.classes().Find(slot); }

uintptr_t MakeBoxSecret() {
  return static_cast<uintptr_t>(kiln::RandomSecret()) | 1;  // never zero, so a zeroed box never passes
}

// Leaves the new userdata on top of the stack and returns its payload memory still unconstructed;
// the caller has to build the payload there, as PushEngineObject does with placement new.
void* NewInstance(lua_State* L, ClassInfo& cls) {
  // A class is built when its first instance is made, which must come before its metatable
  // reference is used below.
  if (!cls.built) [[unlikely]] {
    State* state = State::From(L);
    if (!state) throw std::runtime_error("lbind: not a state of this layer");
    BuildClass(*state, cls);
  }
  auto* box = static_cast<Box*>(lua_newuserdata(L, cls.userdata_size));
  box->cls = &cls;
  box->check = BoxCheck(&cls);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref);
  lua_setmetatable(L, -2);
  return PayloadOf(box);
}

State* StateOf(lua_State* L) { return State::From(L); }

std::string ShortTypeName(const char* mangled) {
  std::string name = Demangle(mangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Pushes exactly one value: nil for a null or dead object, otherwise its box. While the cached box
// is alive the same object yields the same userdata, so scripts can compare objects by identity.
void PushEngineObject(lua_State* L, kiln::Object* object, int static_slot, AutoDeclareFn declare) {
  if (!object || !object->alive()) return lua_pushnil(L);
  State* state = State::From(L);
  if (!state) throw std::runtime_error("lbind: not a state of this layer");
  // Cached by the object's life block, which the userdata keeps alive, so
  // the key cannot be reused while the entry exists.
  const void* key = object->life().get();
  lua_pushlightuserdata(L, Key(kObjectCacheKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, -2);
  // A cached box that the collector already finalised does not count.
  if (Box* cached = ToBox(L, -1);
      cached && static_cast<kiln::Ref<kiln::Object>*>(PayloadOf(cached))->get() == object) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  // The object's real type is tried first, so a derived object passed through a base pointer gets
  // its own class. Next comes the class of the static slot, and only then is one declared on the
  // spot.
  ClassInfo* cls = state->classes().FindDynamic(typeid(*object));
  if (!cls) cls = state->classes().Find(static_slot);
  if (!cls && declare) cls = declare(L);
  if (!cls) {
    lua_pop(L, 1);
    throw std::runtime_error(fmt::format("class {} is not registered", Demangle(typeid(*object).name())));
  }
  new (NewInstance(L, *cls)) kiln::Ref<kiln::Object>(object);
  // The stack becomes cache, box, key, box, so -4 is the cache table. Removing it afterwards
  // leaves just the box for the caller.
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

void* InstanceAtSlow(lua_State* L, Box* box, int slot) {
  ClassInfo* cls = box->cls;
  void* payload = PayloadOf(box);
  // A shared box holds a shared_ptr, while the upcasts work on the object it points to.
  if (cls->kind == Kind::Shared) payload = static_cast<std::shared_ptr<void>*>(payload)->get();
  State* state = State::From(L);
  ClassInfo* target = state ? state->classes().Find(slot) : nullptr;
  if (!target || !cls->IsA(target)) return nullptr;
  // Engine payloads stay the handle; the caller casts from kiln::Object.
  return cls->kind == Kind::Engine ? payload : cls->Upcast(payload, target);
}

std::string TypeNameAt(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TNONE) return "no value";
  if (Box* box = ToBox(L, index)) return box->cls->name;
  return luaL_typename(L, index);
}

std::string ClassNameOfSlot(lua_State* L, int slot, const char* fallback) {
  State* state = State::From(L);
  ClassInfo* cls = state ? state->classes().Find(slot) : nullptr;
  return cls ? cls->name : std::string(fallback);
}

void ThrowTypeError(lua_State* L, int index, const std::string& expected) {
  throw ArgError(index, fmt::format("{} expected, got {}", expected, TypeNameAt(L, index)));
}

void ThrowNilObject(lua_State* L, int index, int slot) {
  throw ArgError(index, fmt::format("{} expected, got {}", ClassNameOfSlot(L, slot, "object"), TypeNameAt(L, index)));
}

void ThrowDestroyed(const ClassInfo& cls) {
  throw std::runtime_error(fmt::format("object of type {} has been destroyed", cls.name));
}

void PushBytes(lua_State* L, const void* data, size_t size) {
  lua_pushlstring(L, static_cast<const char*>(data), size);
}

std::string FormatArgError(lua_State* L, const ArgError& error) {
  lua_Debug ar;
  std::string name = "?";
  int index = error.index();
  if (lua_getstack(L, 0, &ar)) {
    // Level 0 is the bound function now running. The "f" option also pushes that function, which
    // the last pop in this block removes again.
    lua_getinfo(L, "nf", &ar);
    // The bound name, found by the stub or its upvalue; else Lua's guess.
    std::optional<std::string_view> bound;
    if (State* state = State::From(L)) {
      if (lua_CFunction fn = lua_tocfunction(L, -1))
        bound = state->classes().FindName(reinterpret_cast<const void*>(fn));
      // The upvalue is pushed only if there is one, hence the pop inside the branch. A name filed
      // under it takes precedence over the one filed under the function.
      if (lua_getupvalue(L, -1, 1)) {
        if (const void* up = lua_touserdata(L, -1))
          if (std::optional<std::string_view> named = state->classes().FindName(up)) bound = named;
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
    if (bound) name = std::string(*bound);
    else if (ar.name) name = ar.name;
    // obj:Method(x) counts x as argument #1, as Lua's own messages do.
    if (ar.namewhat && std::string_view(ar.namewhat) == "method") --index;
  }
  // In obj:Hit("x") the string is stack index 2 and is reported as #1; a bad object is index 1,
  // becomes 0 and gets the wording for self.
  if (index <= 0) return fmt::format("calling '{}' on bad self ({})", name, error.what());
  return fmt::format("bad argument #{} to '{}' ({})", index, name, error.what());
}

namespace {
constexpr char kNoMemory[] = "not enough memory for the error message";
constexpr char kNoState[] = "error in a bound function";
}  // namespace

void KeepError(lua_State* L, const char* message) noexcept {
  State* state = State::From(L);
  if (!state) return;
  try {
    // An empty kept text means that storing the message failed, so an exception with an empty
    // message needs a text of its own to be told apart.
    state->pending_error() = *message ? message : "C++ exception without a message";
  } catch (...) {
    state->pending_error().clear();
  }
}

void KeepArgError(lua_State* L, const ArgError& error) noexcept {
  State* state = State::From(L);
  if (!state) return;
  try {
    state->pending_error() = FormatArgError(L, error);
  } catch (...) {
    state->pending_error().clear();
  }
}

// Raises what KeepError or KeepArgError stored. Since lua_error does not return here, and may
// leave by a jump that skips destructors, the text is used through a reference and no local string
// is left behind.
int RaiseKeptError(lua_State* L) {
  State* state = State::From(L);
  if (!state) {
    lua_pushstring(L, kNoState);
  } else {
    std::string& text = state->pending_error();
    if (text.empty()) lua_pushstring(L, kNoMemory);
    else lua_pushlstring(L, text.data(), text.size());
    // Lua has its own copy by now; clearing keeps this message from turning up in a later error.
    text.clear();
  }
  return lua_error(L);
}

void RaiseStackImbalance(lua_State* L, int expected, int actual) {
  (void)L;
  throw std::logic_error(fmt::format("stack imbalance: expected top {}, found {}", expected, actual));
}

}  // namespace lbind::detail
