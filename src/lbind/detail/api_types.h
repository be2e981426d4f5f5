#pragma once
// Lua-facing type texts of bound parameters and results, for the API
// listing. Built from the conversions themselves (their `expected` names and
// whether they take nil), so a C++ change that keeps what scripts see keeps
// the text. Internal to the layer.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "lbind/convert.h"
#include "lbind/detail/class_info.h"
#include "lbind/lua_api.h"

namespace lbind::detail {

// A registered class's name, else the name its opaque class would get.
std::string ClassText(lua_State* L, int slot, const std::type_info& type);
// "nil-or-" + text, except for texts that take anything already.
std::string NilOr(std::string text);
// Default values as a script would write them.
std::string NumberText(double value);
std::string QuotedText(std::string_view text);
inline constexpr std::string_view kUnprintedDefault = "...";

// Handle classes have no Convert<T> of their own (they pass as T*, T&).
template <class T, class = void>
struct HasExpected : std::false_type {};
template <class T>
struct HasExpected<T, std::void_t<decltype(sizeof(Convert<T>)), decltype(Convert<T>::expected(nullptr))>>
    : std::true_type {};
template <class T, class = void>
struct HasMatch : std::false_type {};
template <class T>
struct HasMatch<T, std::void_t<decltype(sizeof(Convert<T>)), decltype(Convert<T>::match(nullptr, 0))>>
    : std::true_type {};

template <class T>
struct PointeeClass {
  using type = void;
};
template <class T>
struct PointeeClass<T*> {
  using type = std::conditional_t<std::is_class_v<T>, std::remove_const_t<T>, void>;
};
template <class T>
struct PointeeClass<kiln::Ref<T>> {
  using type = T;
};
template <class T>
struct PointeeClass<std::shared_ptr<T>> {
  using type = std::remove_const_t<T>;
};

template <class D>
std::string ClassTextOf(lua_State* L) {
  return ClassText(L, TypeSlot<D>(), typeid(D));
}

// The text without "nil-or-": the class name for classes, else the
// conversion's own name.
template <class D>
std::string BaseTypeText(lua_State* L) {
  using Pointee = typename PointeeClass<D>::type;
  if constexpr (!std::is_void_v<Pointee>) {
    return ClassTextOf<Pointee>(L);
  } else if constexpr (std::is_class_v<D> && IsValueType<D>::value) {
    return ClassTextOf<D>(L);
  } else if constexpr (HasExpected<D>::value) {
    return Convert<D>::expected(L);
  } else if constexpr (std::is_class_v<D> && !HasMatch<D>::value) {
    return ClassTextOf<D>(L);  // a class bound by reference
  } else {
    return "any";
  }
}
template <class D>
struct BaseTypeTextOf {
  static std::string get(lua_State* L) { return BaseTypeText<D>(L); }
};
template <class U>
struct BaseTypeTextOf<std::optional<U>> {
  static std::string get(lua_State* L) { return BaseTypeText<U>(L); }
};
template <class U>
struct BaseTypeTextOf<NilAsEmpty<U>> {
  static std::string get(lua_State* L) { return BaseTypeText<U>(L); }
};

// Whether the conversion takes nil, asked of the conversion itself.
template <class D>
bool TakesNil(lua_State* L) {
  if constexpr (HasMatch<D>::value) {
    lua_pushnil(L);
    bool takes = Convert<D>::match(L, lua_gettop(L));
    lua_pop(L, 1);
    return takes;
  } else {
    return false;
  }
}

// A value of type D, as a parameter (P keeps its reference) or a result.
template <class P>
std::string ParamText(lua_State* L) {
  using D = std::remove_cvref_t<P>;
  // References to handle classes and to value types refuse nil.
  if constexpr (std::is_reference_v<P> && std::is_class_v<D> && (!HasMatch<D>::value || IsValueType<D>::value)) {
    return BaseTypeTextOf<D>::get(L);
  } else {
    std::string text = BaseTypeTextOf<D>::get(L);
    return TakesNil<D>(L) ? NilOr(std::move(text)) : text;
  }
}

// Results as the binding pushes them; tuples give one text each.
template <class R>
struct ResultTexts {
  static void add(lua_State* L, std::vector<std::string>& out) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_class_v<D> && !HasMatch<D>::value && std::is_void_v<typename PointeeClass<D>::type>) {
      out.push_back(ClassTextOf<D>(L));  // returned by reference or value: never nil
    } else {
      out.push_back(ParamText<D>(L));
    }
  }
};
template <class... T>
struct ResultTexts<std::tuple<T...>> {
  static void add(lua_State* L, std::vector<std::string>& out) { (ResultTexts<T>::add(L, out), ...); }
};

template <class V>
std::string DefaultText(const V& value) {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_enum_v<D>) {
    return NumberText(static_cast<double>(static_cast<std::underlying_type_t<D>>(value)));
  } else if constexpr (std::is_arithmetic_v<D>) {
    return NumberText(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return QuotedText(std::string_view(value));
  } else if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, std::nullopt_t>) {
    return "nil";
  } else {
    return std::string(kUnprintedDefault);
  }
}
template <class U>
std::string DefaultText(const std::optional<U>& value) {
  return value ? DefaultText(*value) : std::string("nil");
}

}  // namespace lbind::detail
