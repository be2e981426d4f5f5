#pragma once
// Turns C++ functions into lua_CFunction stubs. One flat stub per bound
// function: arguments are read with fold expressions over an index
// sequence, so compile cost grows linearly with the number of parameters and
// overload sets are plain runtime lists. Internal to the layer.

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "lbind/convert.h"
#include "lbind/detail/api_types.h"
#include "lbind/detail/class_info.h"
#include "lbind/error.h"
#include "lbind/lua_api.h"

namespace lbind {
class State;
class TableRef;
template <class T>
class Out;
}  // namespace lbind

namespace lbind::detail {

// --- the one trampoline ------------------------------------------------------
std::string FormatArgError(lua_State* L, const ArgError& error);
[[noreturn]] void RaiseStackImbalance(lua_State* L, int expected, int actual);

// Set by the build (on where tests are built), not by NDEBUG: the test
// builds are optimised too.
#ifdef LBIND_STACK_CHECK
inline constexpr bool kCheckStack = true;
#else
inline constexpr bool kCheckStack = false;
#endif

// Runs `body` (which returns its result count). A C++ exception becomes a
// Lua error carrying its text, raised only after the catch block is left:
// the text waits in the state (no C++ object of this frame is alive when
// lua_error unwinds or longjmps). Lua's own errors (foreign exceptions on
// x64) pass through untouched.
void KeepError(lua_State* L, const char* message) noexcept;
void KeepArgError(lua_State* L, const ArgError& error) noexcept;
int RaiseKeptError(lua_State* L);

template <class Body>
inline int Protect(lua_State* L, Body&& body) {
  try {
    return body();
  } catch (const ArgError& e) {
    KeepArgError(L, e);
  } catch (const std::exception& e) {
    KeepError(L, e.what());
  } catch (...) {
    if (!abi::__cxa_current_exception_type()) throw;  // a Lua error unwinding
    KeepError(L, "unknown C++ exception");
  }
  return RaiseKeptError(L);
}

// --- parameter classes ----------------------------------------------------------
template <class T, class = void>
struct HasConvert : std::false_type {};
template <class T>
struct HasConvert<T, std::void_t<decltype(sizeof(Convert<T>))>> : std::true_type {};

// A class bound by reference (engine object or shared class).
template <class D>
inline constexpr bool kByHandle = std::is_class_v<D> && !HasConvert<D>::value;

template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<Out<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsOptional<NilAsEmpty<T>> : std::true_type {};

[[noreturn]] void ThrowNilObject(lua_State* L, int index, int slot);

template <class P, class = void>
struct Param {
  using D = std::remove_cvref_t<P>;
  static constexpr bool kConsumes = true;
  static constexpr bool kOptional = IsOptional<D>::value;
  using Holder = D;
  static Holder get(lua_State* L, int i) { return Convert<D>::get(L, i); }
  static bool match(lua_State* L, int i) { return Convert<D>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<D>::expected(L); }
  // Holders live for one call, so by-value and rvalue parameters take them.
  static decltype(auto) pass(Holder& h) {
    if constexpr (std::is_lvalue_reference_v<P>) return (h);
    else return std::move(h);
  }
};

template <>
struct Param<lua_State*> {
  static constexpr bool kConsumes = false;
  static constexpr bool kOptional = false;
  using Holder = lua_State*;
  static decltype(auto) pass(Holder& h) { return h; }
};

template <class T>
struct Param<Out<T>> {
  static constexpr bool kConsumes = false;
  static constexpr bool kOptional = false;
  using Holder = T;
  static Out<T> pass(Holder& h) { return Out<T>(h); }
};

// A reference parameter read through the pointer conversion: nil is refused.
template <class D>
struct NonNullReferenceParam {
  static constexpr bool kConsumes = true;
  static constexpr bool kOptional = false;
  using Holder = D*;
  static Holder get(lua_State* L, int i) {
    D* p = Convert<D*>::get(L, i);
    if (!p) ThrowNilObject(L, i, TypeSlot<D>());
    return p;
  }
  static bool match(lua_State* L, int i) { return !IsNoneOrNil(L, i) && Convert<D*>::match(L, i); }
  static std::string expected(lua_State* L) { return Convert<D*>::expected(L); }
  static D& pass(Holder& h) { return *h; }
};

// T& / const T& of a handle class: a live, non-null instance.
template <class P>
struct Param<P, std::enable_if_t<std::is_reference_v<P> && kByHandle<std::remove_cvref_t<P>>>>
    : NonNullReferenceParam<std::remove_cvref_t<P>> {};

// T& of a value type: the value inside the userdata (changes are seen by Lua).
template <class P>
struct Param<P, std::enable_if_t<std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                 IsValueType<std::remove_cvref_t<P>>::value>>
    : NonNullReferenceParam<std::remove_cvref_t<P>> {};

// --- results --------------------------------------------------------------------
template <class R>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class R>
inline int PushResult(lua_State* L, R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (IsTuple<D>::value) {
    std::apply([L](auto&&... e) { (PushResult(L, std::forward<decltype(e)>(e)), ...); }, std::forward<R>(r));
    return static_cast<int>(std::tuple_size_v<D>);
  } else if constexpr (std::is_pointer_v<D>) {
    Convert<D>::push(L, r);
    return 1;
  } else if constexpr (kByHandle<D>) {
    if constexpr (std::is_lvalue_reference_v<R>) {
      Convert<D*>::push(L, &r);
    } else {
      static_assert(KindOf<D> == Kind::Shared, "engine objects are returned by pointer or reference");
      Convert<std::shared_ptr<D>>::push(L, std::make_shared<D>(std::forward<R>(r)));
    }
    return 1;
  } else {
    Push(L, r);
    return 1;
  }
}

// --- function shapes ------------------------------------------------------------
template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Ret = R;
  using Params = std::tuple<A...>;
  static constexpr bool kMember = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Ret = R;
  using Params = std::tuple<C&, A...>;
  static constexpr bool kMember = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> {
  using Ret = R;
  using Params = std::tuple<const C&, A...>;
  static constexpr bool kMember = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...) const> {};

// The class a member of C is called on when it is bound on class T: a member
// inherited from a base takes a T, since the base may have no class of its
// own in the state (T's instances would then be refused as "object").
template <class C, class T>
using SelfClass = std::conditional_t<!std::is_void_v<T> && std::is_base_of_v<C, T>, T, C>;

template <class T, class Params, bool kMember>
struct ParamsOn {
  using type = Params;
};
template <class T, class S, class... A>
struct ParamsOn<T, std::tuple<S, A...>, true> {
  using C = std::remove_cvref_t<S>;
  using Self = std::conditional_t<std::is_const_v<std::remove_reference_t<S>>, const SelfClass<C, T>&, SelfClass<C, T>&>;
  using type = std::tuple<Self, A...>;
};
// The parameters of F as a binding on T sees them (T void: not a member).
template <auto F, class T>
using BoundParams = typename ParamsOn<T, typename FnTraits<decltype(F)>::Params, FnTraits<decltype(F)>::kMember>::type;

// Lua argument index of each parameter (0 when it takes none).
template <class... P>
constexpr std::array<int, sizeof...(P) + 1> LuaIndices() {
  std::array<int, sizeof...(P) + 1> out{};
  constexpr bool consumes[] = {Param<P>::kConsumes..., false};
  int next = 1;
  for (size_t i = 0; i < sizeof...(P); ++i) out[i] = consumes[i] ? next++ : 0;
  out[sizeof...(P)] = next - 1;  // total consumed
  return out;
}

// Smallest argument count: trailing defaults and optionals may be left out.
template <size_t kDefaults, class... P>
constexpr int MinArgs() {
  constexpr bool consumes[] = {Param<P>::kConsumes..., false};
  constexpr bool optional[] = {Param<P>::kOptional..., false};
  int required = 0;
  int consumed = 0;
  int total = 0;
  for (size_t i = 0; i < sizeof...(P); ++i) total += consumes[i] ? 1 : 0;
  for (size_t i = 0; i < sizeof...(P); ++i) {
    if (!consumes[i]) continue;
    ++consumed;
    bool defaulted = consumed > total - static_cast<int>(kDefaults);
    if (!defaulted && !optional[i]) required = consumed;
  }
  return required;
}

template <class Tuple>
struct DefaultCount : std::integral_constant<size_t, 0> {};
template <class... D>
struct DefaultCount<std::tuple<D...>> : std::integral_constant<size_t, sizeof...(D)> {};

template <auto F, class Defaults, class... P>
struct Binder {
  static constexpr auto kIndex = LuaIndices<P...>();
  static constexpr int kMaxArgs = kIndex[sizeof...(P)];
  static constexpr size_t kDefaults = DefaultCount<Defaults>::value;
  static constexpr int kMinArgs = MinArgs<kDefaults, P...>();
  static constexpr int kFirstDefault = kMaxArgs - static_cast<int>(kDefaults) + 1;

  template <size_t I>
  static auto Arg(lua_State* L, [[maybe_unused]] int nargs, [[maybe_unused]] const void* defaults) {
    using Pi = std::tuple_element_t<I, std::tuple<P...>>;
    using H = typename Param<Pi>::Holder;
    if constexpr (!Param<Pi>::kConsumes) {
      if constexpr (std::is_same_v<H, lua_State*>) return L;
      else return H{};
    } else {
      constexpr int idx = kIndex[I];
      if constexpr (kDefaults > 0 && idx >= kFirstDefault) {
        if (idx > nargs) {
          const auto& d = std::get<idx - kFirstDefault>(*static_cast<const Defaults*>(defaults));
          using Dd = std::decay_t<decltype(d)>;
          if constexpr (std::is_constructible_v<H, const Dd&>)
            return H(d);
          else
            return H(&const_cast<Dd&>(d));
        }
      }
      return Param<Pi>::get(L, idx);
    }
  }

  template <size_t... I>
  static int Call(lua_State* L, [[maybe_unused]] const void* defaults, std::index_sequence<I...>) {
    // Only defaults and the stack check need the count.
    [[maybe_unused]] int nargs = kDefaults > 0 || kCheckStack ? lua_gettop(L) : 0;
    std::tuple<typename Param<P>::Holder...> held{Arg<I>(L, nargs, defaults)...};
    using R = typename FnTraits<decltype(F)>::Ret;
    int n = 0;
    if constexpr (std::is_void_v<R>) {
      std::invoke(F, Param<P>::pass(std::get<I>(held))...);
    } else {
      n = PushResult<R>(L, std::invoke(F, Param<P>::pass(std::get<I>(held))...));
    }
    ((n += PushOut<P>(L, std::get<I>(held))), ...);
    if constexpr (kCheckStack) {
      if (lua_gettop(L) != nargs + n) RaiseStackImbalance(L, nargs + n, lua_gettop(L));
    }
    return n;
  }
  template <class Pi, class H>
  static int PushOut(lua_State* L, H& h) {
    if constexpr (IsOut<Pi>::value) return PushResult(L, h);
    else return 0;
  }

  static int Body(lua_State* L, const void* defaults) {
    return Protect(L, [&] { return Call(L, defaults, std::index_sequence_for<P...>{}); });
  }
  static int Direct(lua_State* L) { return Body(L, nullptr); }
  static int WithDefaults(lua_State* L) { return Body(L, lua_touserdata(L, lua_upvalueindex(1))); }

  template <size_t... I>
  static bool MatchAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs, std::index_sequence<I...>) {
    return ((!Param<P>::kConsumes || MatchOne<P>(L, kIndex[I], nargs)) && ...);
  }
  template <class Pi>
  static bool MatchOne(lua_State* L, int idx, int nargs) {
    if constexpr (Param<Pi>::kConsumes) {
      if (idx > nargs) return idx >= kMinArgs + 1;  // left out: default or optional
      return Param<Pi>::match(L, idx);
    } else {
      return true;
    }
  }
  static bool Match(lua_State* L, int nargs, const void*) {
    return nargs >= kMinArgs && nargs <= kMaxArgs && MatchAll(L, nargs, std::index_sequence_for<P...>{});
  }
};

template <auto F, class Defaults, class Params>
struct BinderOf;
template <auto F, class Defaults, class... P>
struct BinderOf<F, Defaults, std::tuple<P...>> {
  using type = Binder<F, Defaults, P...>;
};

// --- the API listing's view of a signature -------------------------------------
// Keyed by types only, so bindings of the same signature share one
// instantiation (the listing must not cost the glue's build much).
using TextsFn = void (*)(lua_State* L, std::vector<std::string>& out);
template <class P>
void AddParamText(lua_State* L, std::vector<std::string>& out) {
  out.push_back(ParamText<P>(L));
}

template <class Tuple>
struct DefaultTexts {
  static void add(const void*, std::vector<std::string>&) {}
};
template <class... D>
struct DefaultTexts<std::tuple<D...>> {
  static void add(const void* defaults, std::vector<std::string>& out) {
    std::apply([&](const auto&... value) { (out.push_back(DefaultText(value)), ...); },
               *static_cast<const std::tuple<D...>*>(defaults));
  }
};

struct ApiSlot {
  TextsFn params = nullptr;   // an argument Lua passes
  TextsFn results = nullptr;  // an Out<T>: an extra result
};
template <class P>
constexpr ApiSlot ApiSlotOf() {
  if constexpr (IsOut<P>::value) return {nullptr, &ResultTexts<typename Param<P>::Holder>::add};
  else if constexpr (Param<P>::kConsumes) return {&AddParamText<P>, nullptr};
  else return {};
}

template <class R, class Defaults, class... P>
void DescribeSignature(lua_State* L, const void* defaults, ApiSignature& out) {
  static constexpr ApiSlot kSlots[] = {ApiSlotOf<P>()..., ApiSlot{}};
  ResultTexts<R>::add(L, out.results);
  for (const ApiSlot& s : kSlots) {
    if (s.params) s.params(L, out.params);
    if (s.results) s.results(L, out.results);
  }
  // Defaults belong to the trailing arguments.
  std::vector<std::string> texts;
  DefaultTexts<Defaults>::add(defaults, texts);
  const size_t first = out.params.size() - std::min(texts.size(), out.params.size());
  for (size_t i = 0; first + i < out.params.size(); ++i) out.params[first + i].append(" = ").append(texts[i]);
}
template <class R, class Defaults, class Params>
struct SignatureOf;
template <class R, class Defaults, class... P>
struct SignatureOf<R, Defaults, std::tuple<P...>> {
  static constexpr DescribeFn kDescribe = &DescribeSignature<R, Defaults, P...>;
};
template <class V>
void DescribeValueResult(lua_State* L, const void*, ApiSignature& out) {
  ResultTexts<V>::add(L, out.results);
}
template <class P>
void DescribeValueParam(lua_State* L, const void*, ApiSignature& out) {
  AddParamText<P>(L, out.params);
}

struct OverloadSet {
  std::string name;     // "vorn.Foo.Bar", for messages
  bool method = false;  // argument 1 is self (left out of messages)
  std::vector<Entry> entries;
  OverloadSet& Add(Entry e) {
    entries.push_back(e);
    return *this;
  }
};

template <auto F, class Self, class Defaults = void>
Entry EntryOfTyped(const void* defaults) {
  using Params = BoundParams<F, Self>;
  using B = typename BinderOf<F, Defaults, Params>::type;
  Entry e;
  e.body = &B::Body;
  e.match = &B::Match;
  e.direct = &B::Direct;
  if constexpr (!std::is_void_v<Defaults>) e.with_defaults = &B::WithDefaults;
  e.defaults = defaults;
  using Traits = FnTraits<decltype(F)>;
  e.describe = SignatureOf<typename Traits::Ret, Defaults, Params>::kDescribe;
  e.min_args = B::kMinArgs;
  e.max_args = B::kMaxArgs;
  return e;
}

// The defaults' type is recovered from the KeepDefaults handle.
template <class Tuple>
struct DefaultsHandle {
  const void* ptr;
};

// `Self`: the class a method is bound on (void for functions and statics).
template <auto F, class Self = void>
Entry EntryOf(std::nullptr_t) {
  return EntryOfTyped<F, Self, void>(nullptr);
}
template <auto F, class Self = void, class Tuple>
Entry EntryOf(DefaultsHandle<Tuple> defaults) {
  return EntryOfTyped<F, Self, Tuple>(defaults.ptr);
}

// --- properties -----------------------------------------------------------------
template <class M>
struct MemberObject;
template <class V, class C>
struct MemberObject<V C::*> {
  using Value = V;
  using Class = C;
};

template <auto Get, class Self>
int GetterBody(lua_State* L) {
  return Protect(L, [&] {
    if constexpr (std::is_member_object_pointer_v<decltype(Get)>) {
      using C = SelfClass<typename MemberObject<decltype(Get)>::Class, Self>;
      C& self = *Param<C&>::get(L, 1);
      return PushResult<decltype(self.*Get)>(L, self.*Get);
    } else {
      using C = std::remove_cvref_t<std::tuple_element_t<0, BoundParams<Get, Self>>>;
      C& self = *Param<C&>::get(L, 1);
      return PushResult<typename FnTraits<decltype(Get)>::Ret>(L, std::invoke(Get, self));
    }
  });
}

template <auto Set, class Self>
int SetterBody(lua_State* L) {
  return Protect(L, [&] {
    if constexpr (std::is_member_object_pointer_v<decltype(Set)>) {
      using C = SelfClass<typename MemberObject<decltype(Set)>::Class, Self>;
      using V = typename MemberObject<decltype(Set)>::Value;
      C& self = *Param<C&>::get(L, 1);
      auto value = Param<const V&>::get(L, 3);
      self.*Set = Param<const V&>::pass(value);
    } else {
      using C = std::remove_cvref_t<std::tuple_element_t<0, BoundParams<Set, Self>>>;
      using V = std::tuple_element_t<1, typename FnTraits<decltype(Set)>::Params>;
      C& self = *Param<C&>::get(L, 1);
      auto value = Param<V>::get(L, 3);
      std::invoke(Set, self, Param<V>::pass(value));
    }
    return 0;
  });
}

// A static setter `void (V)` called from __newindex (table, key, value).
template <auto Set>
int StaticSetterBody(lua_State* L) {
  return Protect(L, [&] {
    using V = std::tuple_element_t<0, typename FnTraits<decltype(Set)>::Params>;
    auto value = Param<V>::get(L, 3);
    std::invoke(Set, Param<V>::pass(value));
    return 0;
  });
}

// Properties describe their value: a getter as its result, a setter as
// its parameter.
template <auto Get, bool = std::is_member_object_pointer_v<decltype(Get)>>
struct GetterValue {
  using type = typename MemberObject<decltype(Get)>::Value;
};
template <auto Get>
struct GetterValue<Get, false> {
  using type = typename FnTraits<decltype(Get)>::Ret;
};
template <auto Set, size_t kValueIndex, bool = std::is_member_object_pointer_v<decltype(Set)>>
struct SetterValue {
  using type = const typename MemberObject<decltype(Set)>::Value&;
};
template <auto Set, size_t kValueIndex>
struct SetterValue<Set, kValueIndex, false> {
  using type = std::tuple_element_t<kValueIndex, typename FnTraits<decltype(Set)>::Params>;
};

template <auto Get, class Self>
Entry GetterEntry() {
  Entry e;
  e.direct = &GetterBody<Get, Self>;
  e.describe = &DescribeValueResult<typename GetterValue<Get>::type>;
  return e;
}
template <auto Set, class Self>
Entry SetterEntry() {
  Entry e;
  e.direct = &SetterBody<Set, Self>;
  e.describe = &DescribeValueParam<typename SetterValue<Set, 1>::type>;
  return e;
}
template <auto Set>
Entry StaticSetterEntry() {
  Entry e;
  e.direct = &StaticSetterBody<Set>;
  e.describe = &DescribeValueParam<typename SetterValue<Set, 0>::type>;
  return e;
}

// --- registration plumbing (registry.cpp) ---------------------------------------

void AddFunction(State& state, const TableRef& table, const std::string& path, std::string_view name,
                 Entry entry);
void AddMember(State& state, ClassInfo& cls, const std::string& qualified, MemberKind kind,
               std::string_view name, const Entry& entry);
void AddBase(State& state, ClassInfo& cls, int base_slot, void* (*upcast)(void*));
void AddEnum(State& state, ClassInfo& cls, std::string_view name,
             std::initializer_list<std::pair<const char*, long long>> values);
// Makes the class's tables (or, with a null `info`, shows the class of
// `slot` registered earlier under `name` in `table` too).
ClassInfo& DeclareClassImpl(State& state, const TableRef& table, std::string_view name, int slot,
                            std::unique_ptr<ClassInfo> info);
TableRef StaticTable(State& state, ClassInfo& cls);
void KeepData(State& state, std::shared_ptr<void> data);
// For the API listing (detail/api_record.h); the calls above record themselves.
void RecordClassPath(State& state, const ClassInfo& cls, std::string path);
void RecordConstant(State& state, const std::string& path, std::string_view name, DescribeFn describe);
ClassInfo* FindClass(State& state, int slot);
State* StateOf(lua_State* L);

template <class Tuple>
DefaultsHandle<Tuple> KeepDefaults(State& state, Tuple values) {
  auto kept = std::make_shared<Tuple>(std::move(values));
  const void* ptr = kept.get();
  KeepData(state, std::move(kept));
  return {ptr};
}

template <class T, class B>
void* Upcast(void* p) {
  return static_cast<B*>(static_cast<T*>(p));
}

template <class T, class... A>
auto Construct(A... args) {
  if constexpr (KindOf<T> == Kind::Value) {
    return T(std::move(args)...);
  } else {
    static_assert(KindOf<T> == Kind::Shared, "engine objects are made by the engine: use Factory<F>()");
    return std::make_shared<T>(std::move(args)...);
  }
}

template <class T>
void DestroyPayload(void* payload) {
  if constexpr (KindOf<T> == Kind::Engine) static_cast<kiln::Ref<kiln::Object>*>(payload)->~Ref();
  else if constexpr (KindOf<T> == Kind::Shared) static_cast<std::shared_ptr<void>*>(payload)->~shared_ptr();
  else static_cast<T*>(payload)->~T();
}

std::string Demangle(const char* name);

template <class T>
ClassInfo& DeclareClass(State& state, const TableRef& table, std::string_view name) {
  if (FindClass(state, TypeSlot<T>())) return DeclareClassImpl(state, table, name, TypeSlot<T>(), nullptr);
  auto info = std::make_unique<ClassInfo>();
  info->name = std::string(name);
  info->slot = TypeSlot<T>();
  info->type = typeid(T);
  info->kind = KindOf<T>;
  size_t payload = KindOf<T> == Kind::Engine   ? sizeof(kiln::Ref<kiln::Object>)
                   : KindOf<T> == Kind::Shared ? sizeof(std::shared_ptr<void>)
                                               : sizeof(T);
  info->userdata_size = kPayloadOffset + payload;
  info->destroy = &DestroyPayload<T>;
  return DeclareClassImpl(state, table, name, TypeSlot<T>(), std::move(info));
}

template <class T>
ClassInfo* AutoDeclare(lua_State* L) {
  State* state = StateOf(L);
  if (!state) return nullptr;
  if (ClassInfo* existing = FindClass(*state, TypeSlot<T>())) return existing;
  return &DeclareClass<T>(*state, TableRef(), ShortTypeName(typeid(T).name()));
}

}  // namespace lbind::detail
