/*
 * Moves values between C++ and the Lua stack, choosing a conversion at compile time from the
 * static type. Scalars, strings and containers are copied, and containers call the conversion of
 * their element type, so nested types work by recursion. Class instances go through a Box userdata
 * whose ClassInfo carries a slot and a Kind. InstanceAt checks the slot and finds the payload, and
 * the Kind decides what that payload is: a kiln::Ref, a shared_ptr<void> or the value itself.
 * match looks without throwing, while get checks again by itself and throws, so get does not
 * depend on match having run.
 */
#pragma once
// Conversions between C++ values and the Lua stack. Each Convert<T> has
//   static void push(lua_State*, const T&);
//   static T get(lua_State*, int index);      // throws ArgError-style errors
//   static bool match(lua_State*, int index);  // overload test, no side effects
//   static std::string expected(lua_State*);   // for error messages
//
// Built in: bool, integers (exact only), floating point, enums (as integers),
// std::string / std::string_view / const char* (embedded NULs kept),
// byte buffers std::vector<uint8_t> and std::vector<std::byte> (Lua strings),
// std::vector<T> (1-based tables), std::map / std::unordered_map (tables),
// std::optional<T> (nil), NilAsEmpty<T> (nil as T{}), Nil, Value,
// FunctionRef, TableRef, and registered
// classes: engine objects (T*, T&, kiln::Ref<T>), shared classes
// (std::shared_ptr<T>), value types (T by value; see IsValueType).
// Strict: a string is never taken for a number nor a number for a string.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "kiln/object.h"
#include "lbind/detail/class_info.h"
#include "lbind/error.h"
#include "lbind/lua_api.h"
#include "lbind/refs.h"
#include "lbind/value.h"

namespace kiln {
// Declarations are enough for the IsValueType specialisations below. Code that pushes or reads one
// of these types needs its full definition, because the conversion copies it.
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Bounds;
}  // namespace kiln

namespace lbind {

// Pushes nil; a function returning Nil gives one nil result.
struct Nil {};

// An output argument: not taken from Lua; its final value is returned after
// the function's own result. `bool TryGet(std::string key, Out<int> value)`
// reads in Lua as `local ok, value = obj:TryGet("k")`.
template <class T>
class Out {
 public:
  // Holds a plain pointer and owns nothing, so the slot must outlive the Out.
  explicit Out(T& slot) : slot_(&slot) {}
  T& operator*() const { return *slot_; }
  T* operator->() const { return slot_; }
  // Writes through to the slot. Assigning another Out picks the implicit copy assignment instead,
  // which makes this one point at the other's slot and leaves both values alone.
  Out& operator=(T value) {
    *slot_ = std::move(value);
    return *this;
  }

 private:
  T* slot_;
};

// Marks copyable types passed by value as userdata with metamethods.
// Specialise for your own: template <> struct lbind::IsValueType<X> : std::true_type {};
template <class T>
struct IsValueType : std::false_type {};
template <> struct IsValueType<kiln::Vector2> : std::true_type {};
template <> struct IsValueType<kiln::Vector3> : std::true_type {};
template <> struct IsValueType<kiln::Vector4> : std::true_type {};
template <> struct IsValueType<kiln::Quaternion> : std::true_type {};
template <> struct IsValueType<kiln::Color> : std::true_type {};
template <> struct IsValueType<kiln::Color32> : std::true_type {};
template <> struct IsValueType<kiln::Rect> : std::true_type {};
template <> struct IsValueType<kiln::Bounds> : std::true_type {};

// Engine is tested first, so a type derived from kiln::Object stays Engine even if IsValueType is
// also specialised for it. A class T must be complete here, because is_base_of needs its
// definition.
template <class T>
inline constexpr detail::Kind KindOf = std::is_base_of_v<kiln::Object, T> ? detail::Kind::Engine
                                       : IsValueType<T>::value            ? detail::Kind::Value
                                                                          : detail::Kind::Shared;

namespace detail {
// Registers T as an opaque engine class (defined in stub.h).
template <class T>
ClassInfo* AutoDeclare(lua_State* L);
// Callers go straight on to read the value after their check, so they depend on this not
// returning.
[[noreturn]] void ThrowTypeError(lua_State* L, int index, const std::string& expected);
[[noreturn]] void ThrowDestroyed(const ClassInfo& cls);
std::string ClassNameOfSlot(lua_State* L, int slot, const char* fallback);
// Our instance at `index` seen as the class of `slot`: the payload pointer,
// or null when it is another type. `box_out` gets the box.
void* InstanceAtSlow(lua_State* L, Box* box, int slot);
// An exact slot match is answered inline; another class goes to InstanceAtSlow. For Shared the
// stored shared_ptr is unwrapped and the object's address returned. For Engine the result is the
// address of the kiln::Ref, not of the object, so a non-null result does not show that the object
// still exists.
inline void* InstanceAt(lua_State* L, int index, int slot, Box** box_out) {
  Box* box = ToBox(L, index);
  *box_out = box;
  if (!box) return nullptr;
  if (box->cls->slot != slot) return InstanceAtSlow(L, box, slot);
  void* payload = PayloadOf(box);
  return box->cls->kind == Kind::Shared ? static_cast<std::shared_ptr<void>*>(payload)->get() : payload;
}
// lua_type gives -1 for an index past the last argument and 0 for nil, so one comparison covers
// both. The lowest real type, boolean, is 1.
inline bool IsNoneOrNil(lua_State* L, int index) { return lua_type(L, index) <= LUA_TNIL; }
void PushBytes(lua_State* L, const void* data, size_t size);
}  // namespace detail

// Left undefined, so using a type with no conversion fails to compile. Enable is there for the
// specialisations that select a family of types with enable_if.
template <class T, class Enable = void>
struct Convert;

// --- scalars -----------------------------------------------------------------
template <>
struct Convert<bool> {
  static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool get(lua_State* L, int i) {
    // Without this check lua_toboolean would accept any type, reading 0 and "" as true and nil as
    // false.
    if (lua_type(L, i) != LUA_TBOOLEAN) detail::ThrowTypeError(L, i, "boolean");
    return lua_toboolean(L, i) != 0;
  }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
  static std::string expected(lua_State*) { return "boolean"; }
};

// Character types are integral too, so a char travels as a number and not as a one-letter string.
template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  // For uint8_t, 255 fits, while 256 and -1 fail the range and 3.5 fails because its floor is 3.
  // NaN fails since it is unequal to itself; the infinities pass the floor test but not the range.
  static bool fits(lua_Number d) {
    return std::floor(d) == d && d >= static_cast<lua_Number>(std::numeric_limits<T>::min()) &&
           d <= static_cast<lua_Number>(std::numeric_limits<T>::max());
  }
  static T get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) detail::ThrowTypeError(L, i, "number");
    lua_Number d = lua_tonumber(L, i);
    // Tested before the cast, because converting an out-of-range floating value to an integer is
    // undefined behaviour. A number that does not fit gets its own message, apart from the
    // wrong-type error above.
    if (!fits(d)) throw ArgError(i, "number has no integer representation");
    return static_cast<T>(d);
  }
  static bool match(lua_State* L, int i) {
    return lua_type(L, i) == LUA_TNUMBER && fits(lua_tonumber(L, i));
  }
  static std::string expected(lua_State*) { return "integer"; }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T get(lua_State* L, int i) {
    // Numeric strings are not numbers here (lua_tonumber would convert them).
    if (lua_type(L, i) != LUA_TNUMBER) detail::ThrowTypeError(L, i, "number");
    return static_cast<T>(lua_tonumber(L, i));
  }
  // 3.0 matches here and in the integer conversion as well, so match alone cannot separate an int
  // overload from a double one.
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static std::string expected(lua_State*) { return "number"; }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  // Goes through the underlying type, and only that type's range is checked. An enum over uint8_t
  // with the enumerators 0 to 2 still accepts 200, but refuses 256.
  static void push(lua_State* L, T v) { Convert<U>::push(L, static_cast<U>(v)); }
  static T get(lua_State* L, int i) { return static_cast<T>(Convert<U>::get(L, i)); }
  static bool match(lua_State* L, int i) { return Convert<U>::match(L, i); }
  static std::string expected(lua_State*) { return "integer"; }
};

template <>
struct Convert<Nil> {
  static void push(lua_State* L, Nil) { lua_pushnil(L); }
  // Reads nothing and does not throw, whatever is at the index; only match tells nil from other
  // values.
  static Nil get(lua_State*, int) { return {}; }
  static bool match(lua_State* L, int i) { return detail::IsNoneOrNil(L, i); }
  static std::string expected(lua_State*) { return "nil"; }
};

// --- strings and bytes -------------------------------------------------------
template <>
struct Convert<std::string_view> {
  static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
  // Valid while the Lua string is on the stack (for the call's duration).
  static std::string_view get(lua_State* L, int i) {
    // The type is tested first because lua_tolstring turns a number into a string in place on the
    // stack. Besides breaking strictness, that would confuse lua_next when the value is a table
    // key being walked by MapConvert.
    if (lua_type(L, i) != LUA_TSTRING) detail::ThrowTypeError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return {s, n};
  }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string expected(lua_State*) { return "string"; }
};

template <>
struct Convert<std::string> {
  static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  // Copies the characters, so the result may outlive the Lua string.
  static std::string get(lua_State* L, int i) { return std::string(Convert<std::string_view>::get(L, i)); }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string expected(lua_State*) { return "string"; }
};

template <>
struct Convert<const char*> {
  // Null goes out as nil, but nil does not come back as null: get throws for it.
  static void push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
  }
  // Points into the Lua string, so it has the same lifetime limit as the string_view. The length
  // is dropped here, and C code reading the pointer stops at the first NUL.
  static const char* get(lua_State* L, int i) { return Convert<std::string_view>::get(L, i).data(); }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string expected(lua_State*) { return "string"; }
};
// Push decays its argument type, so a mutable char* or char array looks for its conversion under
// this type.
template <>
struct Convert<char*> : Convert<const char*> {};
template <size_t N>
struct Convert<char[N]> {
  // The text ends at the first NUL, not at N: a char[8] holding "ab" pushes two characters.
  static void push(lua_State* L, const char (&v)[N]) { lua_pushstring(L, v); }
};

template <class B>
struct ByteBufferConvert {
  static void push(lua_State* L, const std::vector<B>& v) { detail::PushBytes(L, v.data(), v.size()); }
  static std::vector<B> get(lua_State* L, int i) {
    auto s = Convert<std::string_view>::get(L, i);
    // The bytes are copied unchanged, with no encoding check. An empty string gives an empty range
    // and so an empty vector.
    auto* p = reinterpret_cast<const B*>(s.data());
    return std::vector<B>(p, p + s.size());
  }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string expected(lua_State*) { return "string"; }
};
template <>
struct Convert<std::vector<uint8_t>> : ByteBufferConvert<uint8_t> {};
template <>
struct Convert<std::vector<std::byte>> : ByteBufferConvert<std::byte> {};

// --- optional, containers ----------------------------------------------------
template <class T>
struct Convert<std::optional<T>> {
  static void push(lua_State* L, const std::optional<T>& v) {
    if (v) Convert<T>::push(L, *v);
    else lua_pushnil(L);
  }
  static std::optional<T> get(lua_State* L, int i) {
    // nil is handled before T sees it, so for a T that itself reads nil, such as a pointer, the
    // result is nullopt and not an optional holding null.
    if (detail::IsNoneOrNil(L, i)) return std::nullopt;
    return Convert<T>::get(L, i);
  }
  static bool match(lua_State* L, int i) { return detail::IsNoneOrNil(L, i) || Convert<T>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<T>::expected(L) + " or nil"; }
};

// A parameter that reads nil, or an argument left out, as the empty value
// (NilAsEmpty<std::string_view>: nil is ""), and anything else as T does.
// It converts to T, so bind the function through As (bind_as.h).
template <class T>
struct NilAsEmpty {
  // Value-initialised, so nil reads as 0 for numbers and as null for pointers.
  T value{};
  // Refers to the member, so the reference must not be kept after this object is gone.
  operator const T&() const { return value; }  // NOLINT: implicit by design
};

template <class T>
struct Convert<NilAsEmpty<T>> {
  static void push(lua_State* L, const NilAsEmpty<T>& v) { Convert<T>::push(L, v.value); }
  static NilAsEmpty<T> get(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return {};
    return {Convert<T>::get(L, i)};
  }
  static bool match(lua_State* L, int i) { return detail::IsNoneOrNil(L, i) || Convert<T>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<T>::expected(L) + " or nil"; }
};

namespace detail {
// Runs `fn(abs_index_of_element)` for t[1..#t], prefixing element errors.
template <class Fn>
void ForEachElement(lua_State* L, int table, Fn&& fn) {
  // Makes a relative index absolute, since each pushed element would shift it: with three values
  // on the stack, -1 becomes 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not move and are
  // left as they are.
  table = table < 0 && table > LUA_REGISTRYINDEX ? lua_gettop(L) + table + 1 : table;
  // Length and reads are raw, so metamethods on the table do not run. If the length spans a hole,
  // fn is given a nil: an integer element then throws, an optional one becomes nullopt.
  size_t n = lua_objlen(L, table);
  for (size_t k = 1; k <= n; ++k) {
    lua_rawgeti(L, table, static_cast<int>(k));
    try {
      // fn must leave the stack as it found it, because the pop afterwards takes whatever is on
      // top to be the element.
      fn(lua_gettop(L));
    } catch (const ArgError& e) {
      // Drops the element before the new error leaves, so the caller finds the stack at its old
      // height. For a vector of int, {1, "x"} fails with "element 2: " in front of the inner
      // message, and nested vectors add one such prefix for each level.
      lua_pop(L, 1);
      throw ArgError(table, "element " + std::to_string(k) + ": " + e.what());
    }
    lua_pop(L, 1);
  }
}
}  // namespace detail

// The two byte types are excluded for every allocator, so a byte vector with a custom allocator
// has no conversion and does not compile.
template <class T, class A>
struct Convert<std::vector<T, A>,
               std::enable_if_t<!std::is_same_v<T, uint8_t> && !std::is_same_v<T, std::byte>>> {
  static void push(lua_State* L, const std::vector<T, A>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    int k = 1;
    for (const auto& e : v) {
      Convert<T>::push(L, e);
      // Pops the element just pushed and stores it in the table, which by then lies at -2. k
      // starts at 1 to follow Lua's numbering.
      lua_rawseti(L, -2, k++);
    }
  }
  static std::vector<T, A> get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) detail::ThrowTypeError(L, i, "table");
    std::vector<T, A> out;
    out.reserve(lua_objlen(L, i));
    detail::ForEachElement(L, i, [&](int e) { out.push_back(Convert<T>::get(L, e)); });
    return out;
  }
  // Elements are not looked at, so vector<int> and vector<std::string> overloads both match a
  // table; a bad element shows up only as an error from get.
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static std::string expected(lua_State*) { return "table"; }
};

template <class M>
struct MapConvert {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static void push(lua_State* L, const M& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Convert<K>::push(L, k);
      Convert<V>::push(L, v);
      // A value that pushes nil, such as an empty optional, leaves no entry in the table, so its
      // key is lost on the way to Lua.
      lua_rawset(L, -3);
    }
  }
  static M get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) detail::ThrowTypeError(L, i, "table");
    int t = i < 0 ? lua_gettop(L) + i + 1 : i;
    M out;
    // A nil key asks lua_next for the first entry. Each step replaces the key with the next key
    // and its value, and the last step pops the key and pushes nothing, so the loop ends with the
    // stack balanced.
    lua_pushnil(L);
    while (lua_next(L, t)) {
      int top = lua_gettop(L);
      try {
        K key = Convert<K>::get(L, top - 1);
        // Different Lua keys can convert to the same K, for instance two doubles that round to one
        // float. The entry visited last then wins, and lua_next promises no order.
        out.insert_or_assign(std::move(key), Convert<V>::get(L, top));
      } catch (const ArgError& e) {
        // Both key and value go, as the walk is being abandoned.
        lua_pop(L, 2);
        throw ArgError(t, std::string("table entry: ") + e.what());
      }
      // Removes the value only; the key has to stay on top for the next lua_next.
      lua_pop(L, 1);
    }
    return out;
  }
  static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static std::string expected(lua_State*) { return "table"; }
};
template <class K, class V, class C, class A>
struct Convert<std::map<K, V, C, A>> : MapConvert<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Convert<std::unordered_map<K, V, H, E, A>> : MapConvert<std::unordered_map<K, V, H, E, A>> {};

// --- references and dynamic values -------------------------------------------
template <>
struct Convert<FunctionRef> {
  static void push(lua_State* L, const FunctionRef& f) { f.Push(L); }
  // nil gives an empty reference.
  static FunctionRef get(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return {};
    if (lua_type(L, i) != LUA_TFUNCTION) detail::ThrowTypeError(L, i, "function");
    return FunctionRef::FromStack(L, i);
  }
  static bool match(lua_State* L, int i) { return detail::IsNoneOrNil(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
  static std::string expected(lua_State*) { return "function"; }
};

template <>
struct Convert<TableRef> {
  static void push(lua_State* L, const TableRef& t) { t.Push(L); }
  static TableRef get(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return {};
    if (lua_type(L, i) != LUA_TTABLE) detail::ThrowTypeError(L, i, "table");
    return TableRef::FromStack(L, i);
  }
  static bool match(lua_State* L, int i) { return detail::IsNoneOrNil(L, i) || lua_type(L, i) == LUA_TTABLE; }
  static std::string expected(lua_State*) { return "table"; }
};

template <>
struct Convert<Value> {
  static void push(lua_State* L, const Value& v) { v.Push(L); }
  static Value get(lua_State* L, int i) { return Value::FromStack(L, i); }
  // Accepts everything, even a missing argument, so a Value parameter does not help to tell
  // overloads apart.
  static bool match(lua_State*, int) { return true; }
  static std::string expected(lua_State*) { return "any"; }
};

// --- registered classes ------------------------------------------------------
// Engine objects and shared classes by pointer. nil gives null.
template <class T>
struct Convert<T*, std::enable_if_t<std::is_class_v<T>>> {
  using C = std::remove_const_t<T>;
  // Constness is dropped on the way in: a const T* and a T* give Lua the same kind of instance.
  static void push(lua_State* L, T* p) {
    if constexpr (KindOf<C> == detail::Kind::Engine) {
      detail::PushEngineObject(L, const_cast<C*>(p), detail::TypeSlot<C>(), &detail::AutoDeclare<C>);
    } else if constexpr (std::is_base_of_v<std::enable_shared_from_this<C>, C>) {
      if (!p) return lua_pushnil(L);
      // The object must already be owned by a shared_ptr; otherwise shared_from_this throws
      // std::bad_weak_ptr.
      Convert<std::shared_ptr<C>>::push(L, const_cast<C*>(p)->shared_from_this());
    } else {
      // The condition is known to be false in this branch, but it depends on T, so it fails only
      // when such a push is actually instantiated. Reading the same T* with get still compiles.
      static_assert(KindOf<C> == detail::Kind::Engine,
                    "return std::shared_ptr<T>, or derive T from std::enable_shared_from_this");
    }
  }
  static T* get(lua_State* L, int i) {
    detail::Box* box = nullptr;
    void* payload = detail::InstanceAt(L, i, detail::TypeSlot<C>(), &box);
    if (!payload) {
      // InstanceAt gives null for nil as well as for a wrong type, so nil is sorted out here
      // before an error is raised.
      if (detail::IsNoneOrNil(L, i)) return nullptr;
      detail::ThrowTypeError(L, i, detail::ClassNameOfSlot(L, detail::TypeSlot<C>(), "object"));
    }
    if constexpr (KindOf<C> == detail::Kind::Engine) {
      // The payload is the handle, which remains after its object has been destroyed, hence the
      // second null test. The downcast below relies on InstanceAt having checked the class.
      kiln::Object* o = static_cast<kiln::Ref<kiln::Object>*>(payload)->get();
      if (!o) detail::ThrowDestroyed(*box->cls);
      return static_cast<C*>(o);
    } else {
      // InstanceAt has already unwrapped a shared class. For a value type this points into the
      // userdata itself, so changes made through it are seen by Lua, and it is valid only while
      // Lua keeps that userdata.
      return static_cast<C*>(payload);
    }
  }
  // A destroyed engine object still matches, because its handle is there; the call then fails in
  // get with the destroyed error, not with a failed overload match.
  static bool match(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return true;
    detail::Box* box = nullptr;
    return detail::InstanceAt(L, i, detail::TypeSlot<C>(), &box) != nullptr;
  }
  static std::string expected(lua_State* L) { return detail::ClassNameOfSlot(L, detail::TypeSlot<C>(), "object"); }
};

template <class T>
struct Convert<kiln::Ref<T>> {
  static void push(lua_State* L, const kiln::Ref<T>& r) { Convert<T*>::push(L, r.get()); }
  // A destroyed object gives a null handle, not an error.
  static kiln::Ref<T> get(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return {};
    detail::Box* box = nullptr;
    void* payload = detail::InstanceAt(L, i, detail::TypeSlot<T>(), &box);
    if (!payload) detail::ThrowTypeError(L, i, expected(L));
    // Unlike the raw pointer conversion, this does not test the object, and a null pointer stays
    // null through the cast.
    return kiln::Ref<T>(static_cast<T*>(static_cast<kiln::Ref<kiln::Object>*>(payload)->get()));
  }
  static bool match(lua_State* L, int i) { return Convert<T*>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<T*>::expected(L); }
};

template <class T>
struct Convert<std::shared_ptr<T>> {
  static_assert(KindOf<T> == detail::Kind::Shared, "engine objects pass as T* or kiln::Ref<T>");
  static void push(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) return lua_pushnil(L);
    auto& cls = detail::ClassOf(L, detail::TypeSlot<T>(), typeid(T).name());
    // Stored as shared_ptr<void> whatever T is, so InstanceAt can read the payload without knowing
    // the type. The original deleter is kept, and Lua's copy counts as one more owner.
    new (detail::NewInstance(L, cls)) std::shared_ptr<void>(p);
  }
  static std::shared_ptr<T> get(lua_State* L, int i) {
    if (detail::IsNoneOrNil(L, i)) return nullptr;
    detail::Box* box = nullptr;
    void* payload = detail::InstanceAt(L, i, detail::TypeSlot<T>(), &box);
    if (!payload) detail::ThrowTypeError(L, i, expected(L));
    auto& owner = *static_cast<std::shared_ptr<void>*>(detail::PayloadOf(box));
    // Shares ownership with the stored pointer but points at the address InstanceAt returned,
    // already seen as a T. The object therefore stays alive after Lua collects its userdata.
    return std::shared_ptr<T>(owner, static_cast<T*>(payload));
  }
  static bool match(lua_State* L, int i) { return Convert<T*>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<T*>::expected(L); }
};

// Value types by value.
template <class T>
struct Convert<T, std::enable_if_t<std::is_class_v<T> && IsValueType<T>::value>> {
  static void push(lua_State* L, const T& v) {
    // The payload starts kPayloadOffset bytes into the box, so a type with stricter alignment
    // could end up misaligned there.
    static_assert(alignof(T) <= detail::kPayloadOffset, "over-aligned value type");
    auto& cls = detail::ClassOf(L, detail::TypeSlot<T>(), typeid(T).name());
    // Lua gets its own copy, so later changes to the C++ value do not reach it.
    new (detail::NewInstance(L, cls)) T(v);
  }
  static T get(lua_State* L, int i) {
    detail::Box* box = nullptr;
    void* payload = detail::InstanceAt(L, i, detail::TypeSlot<T>(), &box);
    // nil ends up here too: a value type has no null form, so unlike the pointer conversions it
    // needs a real instance.
    if (!payload) detail::ThrowTypeError(L, i, expected(L));
    return *static_cast<T*>(payload);
  }
  static bool match(lua_State* L, int i) {
    detail::Box* box = nullptr;
    return detail::InstanceAt(L, i, detail::TypeSlot<T>(), &box) != nullptr;
  }
  static std::string expected(lua_State* L) { return detail::ClassNameOfSlot(L, detail::TypeSlot<T>(), "value"); }
};

// Pushes any convertible value.
template <class T>
void Push(lua_State* L, const T& value) {
  // decay turns arrays into pointers and removes const, so the lookup uses the plain type.
  Convert<std::remove_cvref_t<std::decay_t<T>>>::push(L, value);
}
// Being no template, it is preferred over the one above for string literals and const char*
// arguments.
inline void Push(lua_State* L, const char* value) { Convert<const char*>::push(L, value); }

}  // namespace lbind
