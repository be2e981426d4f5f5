#pragma once
// Runtime data of a registered class and the userdata that holds instances.
// Internal to the layer; glue code uses registry.h and convert.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lbind/lua_api.h"

namespace kiln {
class Object;
}
namespace lbind {
class State;
}

namespace lbind::detail {

// A dense process-wide number per C++ type, used to find classes fast.
int NextTypeSlot();
template <class T>
int TypeSlot() {
  static const int slot = NextTypeSlot();
  return slot;
}

enum class Kind : uint8_t {
  Engine = 0,  // kiln::Object subclass: userdata holds a weak kiln::Ref
  Shared = 1,  // plain C++ class: userdata holds a std::shared_ptr
  Value = 2,   // copyable value (vectors, colours): userdata holds the value
};

struct OverloadSet;
class ApiRecord;

// The Lua-facing signature of one overload.
struct ApiSignature {
  std::vector<std::string> params;
  std::vector<std::string> results;
};
// Fills `out` from the binding's types; `defaults` are its default values.
using DescribeFn = void (*)(lua_State* L, const void* defaults, ApiSignature& out);

// One callable form of a bound function.
struct Entry {
  int (*body)(lua_State*, const void* defaults) = nullptr;
  bool (*match)(lua_State*, int nargs, const void* defaults) = nullptr;
  lua_CFunction direct = nullptr;        // when there are no defaults
  lua_CFunction with_defaults = nullptr;  // reads defaults from upvalue 1
  const void* defaults = nullptr;  // or the data of a binding made at run time
  DescribeFn describe = nullptr;  // for the API listing
  int min_args = 0;
  int max_args = 0;
};

// Enum: a class's nested constant table (ClassBuilder::Enum).
enum class MemberKind : uint8_t { Method, Getter, Setter, Static, StaticGetter, StaticSetter, Meta, Enum };

struct ClassInfo {
  std::string name;
  int slot = -1;
  std::type_index type = typeid(void);
  Kind kind = Kind::Shared;
  size_t userdata_size = 0;
  void (*destroy)(void* payload) = nullptr;  // runs from __gc
  struct BaseLink {
    ClassInfo* base;
    void* (*upcast)(void*);  // derived payload pointer -> base pointer (Shared)
  };
  std::vector<BaseLink> bases;
  std::vector<ClassInfo*> derived;
  bool has_properties = false;  // own or inherited getters/setters
  // The class table exists from the declaration on; the other tables, and
  // the members, only once a script or C++ first reaches the class
  // (BuildClass). Until then members wait in the class table's list
  // (ClassTable::Pending), chained in registration order.
  bool built = false;
  static constexpr uint32_t kNoMember = UINT32_MAX;
  uint32_t first_pending = kNoMember;
  uint32_t last_pending = kNoMember;
  // The qualified name the last waiting member was added under, in the
  // class table's text: most members of a class share it.
  uint32_t pending_path = 0;
  uint32_t pending_path_size = 0;
  // Registry slots of the class's tables.
  int metatable_ref = LUA_NOREF;
  int methods_ref = LUA_NOREF;  // methods, chained to the bases' methods
  int getters_ref = LUA_NOREF;
  int setters_ref = LUA_NOREF;
  int static_ref = LUA_NOREF;   // the class table scripts see ("vorn.Foo")
  int static_getters_ref = LUA_NOREF;
  int static_setters_ref = LUA_NOREF;
  std::unordered_map<std::string, std::unique_ptr<OverloadSet>> overloads;

  bool IsA(const ClassInfo* other) const;
  // The payload pointer seen as `target` (applies Shared upcasts).
  void* Upcast(void* payload, const ClassInfo* target) const;
};

// Userdata layout: the header, then the payload at kPayloadOffset. `check`
// is `cls` mixed with a per-process random value, so a userdata is known to
// be ours (and of which class) without a metatable lookup, and no script or
// foreign library can forge one.
struct Box {
  ClassInfo* cls;
  uintptr_t check;
};
inline constexpr size_t kPayloadOffset = 16;
static_assert(sizeof(Box) <= kPayloadOffset);
inline void* PayloadOf(Box* box) { return reinterpret_cast<char*>(box) + kPayloadOffset; }

uintptr_t MakeBoxSecret();
inline const uintptr_t kBoxSecret = MakeBoxSecret();
inline uintptr_t BoxCheck(const ClassInfo* cls) { return reinterpret_cast<uintptr_t>(cls) ^ kBoxSecret; }

// Our userdata at `index`, or null. Light userdata has length 0.
inline Box* ToBox(lua_State* L, int index) {
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  if (!box) return nullptr;
  size_t size = lua_objlen(L, index);
  if (size < kPayloadOffset || !box->cls || box->check != BoxCheck(box->cls)) return nullptr;
  return size == box->cls->userdata_size ? box : nullptr;
}

class ClassTable {
 public:
  // A whole script API's classes without growing: about a hundred today.
  ClassTable();
  ClassInfo* Find(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < by_slot_.size() ? by_slot_[slot] : nullptr;
  }
  ClassInfo* FindDynamic(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
  }
  ClassInfo& Add(std::unique_ptr<ClassInfo> info);
  // Keeps registration data (defaults, callables) alive as long as the state.
  void Keep(std::shared_ptr<void> data) { kept_.push_back(std::move(data)); }
  // Overload sets of module functions, by "path@table".
  std::unordered_map<std::string, std::unique_ptr<OverloadSet>>& module_sets() { return module_sets_; }
  // The state's API record (a state extension that dies with this table),
  // kept here: every registered member is noted in it.
  ApiRecord* api_record = nullptr;
  // Names of bound functions for error messages, by stub or upvalue address
  // (the first given for a key counts). Read only when a call goes wrong, so
  // a plain list: registering thousands of members stays cheap.
  void Name(const void* key, std::string_view name) { names_.push_back({key, Text(name), static_cast<uint32_t>(name.size())}); }
  std::optional<std::string_view> FindName(const void* key) const {
    for (const NamedKey& named : names_)
      if (named.key == key) return TextAt(named.text, named.size);
    return std::nullopt;
  }
  // Short texts of registration (names), kept in one buffer so that
  // registering a member allocates nothing of its own.
  uint32_t Text(std::string_view text) {
    const auto at = static_cast<uint32_t>(text_.size());
    text_.append(text);
    return at;
  }
  std::string_view TextAt(uint32_t at, uint32_t size) const { return std::string_view(text_).substr(at, size); }

  // A member of a class not built yet. Every class's waiting members share
  // one list, so registering allocates nothing per class or member.
  struct PendingMember {
    MemberKind kind = MemberKind::Method;
    uint32_t next = ClassInfo::kNoMember;  // the class's next waiting member
    // In the text: the qualified name it was added under. Enums: their
    // values instead (EnumValuesAt(path)).
    uint32_t path = 0;
    uint32_t path_size = 0;
    uint32_t name = 0;  // in the text
    uint32_t name_size = 0;
    Entry entry;
  };
  using EnumValues = std::vector<std::pair<std::string, long long>>;
  // A new last waiting member of `cls` (not built), to fill in; valid
  // until the next one is added.
  PendingMember& AddPending(ClassInfo& cls);
  const PendingMember& Pending(uint32_t at) const { return pending_[at]; }
  uint32_t KeepEnumValues(EnumValues values) {
    enum_values_.push_back(std::move(values));
    return static_cast<uint32_t>(enum_values_.size() - 1);
  }
  const EnumValues& EnumValuesAt(uint32_t at) const { return enum_values_[at]; }

 private:
  std::vector<std::unique_ptr<ClassInfo>> infos_;
  std::vector<ClassInfo*> by_slot_;
  std::unordered_map<std::type_index, ClassInfo*> by_type_;
  std::vector<std::shared_ptr<void>> kept_;
  struct NamedKey {
    const void* key;
    uint32_t text;
    uint32_t size;
  };
  std::vector<NamedKey> names_;
  std::string text_;
  std::vector<PendingMember> pending_;
  std::vector<EnumValues> enum_values_;
  std::unordered_map<std::string, std::unique_ptr<OverloadSet>> module_sets_;
};

// Makes the tables of `cls` (and its bases) and applies its waiting
// members; nothing when already built.
void BuildClass(State& state, ClassInfo& cls);

// Pushes an engine object as its most derived registered class (falling
// back to `static_slot`), the same userdata for the same live object; nil
// for null or destroyed. When neither is registered, `declare` registers the
// static class as an opaque one (no members, not in any module), so engine
// objects always pass through functions that take them.
using AutoDeclareFn = ClassInfo* (*)(lua_State*);
void PushEngineObject(lua_State* L, kiln::Object* object, int static_slot, AutoDeclareFn declare);
// "kiln::GameObject" -> "GameObject".
std::string ShortTypeName(const char* mangled);
// Pushes a new userdata of `cls` and returns its payload storage (uninitialised).
void* NewInstance(lua_State* L, ClassInfo& cls);
// The registered class of `slot` in L's state; throws when not registered.
ClassInfo& ClassOf(lua_State* L, int slot, const char* cpp_name);

// Text for error messages: a Lua type name, or the class name of our userdata.
std::string TypeNameAt(lua_State* L, int index);

}  // namespace lbind::detail
