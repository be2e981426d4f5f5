#pragma once
// Methods whose parameter types are known only at run time, for classes
// that list their operations as data:
//
//   using Arg = std::variant<std::string, int32_t, bool>;
//   cls.VariantMethod<Arg, lbind::Value>("Track", {0, 1}, [](Sdk& sdk, std::vector<Arg> args) { ... });
//
// Each index names the alternative of the variant that argument is; the
// argument is matched and read exactly as a parameter of that type would
// be, so overloads, error texts and the stack check are those of a method
// bound from a function (registry.h). One stub per class and variant; the
// parameter list travels as the binding's data.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "lbind/convert.h"
#include "lbind/detail/stub.h"
#include "lbind/registry.h"

namespace lbind {
namespace detail {

template <class T, class V, class R>
struct VariantMethodData {
  std::vector<size_t> kinds;
  std::function<R(T&, std::vector<V>)> call;
};

template <class V, size_t I>
V ReadAlternative(lua_State* L, int index) {
  return V(std::in_place_index<I>, Convert<std::variant_alternative_t<I, V>>::get(L, index));
}
template <class V, size_t I>
bool MatchAlternative(lua_State* L, int index) {
  return Convert<std::variant_alternative_t<I, V>>::match(L, index);
}

template <class T, class V, class R>
struct VariantMethodStub {
  using Data = VariantMethodData<T, V, R>;
  static constexpr size_t kAlternatives = std::variant_size_v<V>;

  template <size_t... I>
  static constexpr auto Readers(std::index_sequence<I...>) {
    return std::array<V (*)(lua_State*, int), sizeof...(I)>{&ReadAlternative<V, I>...};
  }
  template <size_t... I>
  static constexpr auto Matchers(std::index_sequence<I...>) {
    return std::array<bool (*)(lua_State*, int), sizeof...(I)>{&MatchAlternative<V, I>...};
  }
  template <size_t... I>
  static constexpr auto Texts(std::index_sequence<I...>) {
    return std::array<std::string (*)(lua_State*), sizeof...(I)>{&ParamText<std::variant_alternative_t<I, V>>...};
  }
  static constexpr auto kReaders = Readers(std::make_index_sequence<kAlternatives>{});
  static constexpr auto kMatchers = Matchers(std::make_index_sequence<kAlternatives>{});
  static constexpr auto kTexts = Texts(std::make_index_sequence<kAlternatives>{});

  static int Body(lua_State* L, const void* data) {
    const Data& d = *static_cast<const Data*>(data);
    return Protect(L, [&] {
      [[maybe_unused]] const int nargs = lua_gettop(L);
      T& self = *Param<T&>::get(L, 1);
      std::vector<V> args;
      args.reserve(d.kinds.size());
      for (size_t i = 0; i < d.kinds.size(); ++i) args.push_back(kReaders[d.kinds[i]](L, static_cast<int>(i) + 2));
      int n = 0;
      if constexpr (std::is_void_v<R>) d.call(self, std::move(args));
      else n = PushResult<R>(L, d.call(self, std::move(args)));
      if constexpr (kCheckStack) {
        if (lua_gettop(L) != nargs + n) RaiseStackImbalance(L, nargs + n, lua_gettop(L));
      }
      return n;
    });
  }
  static int WithData(lua_State* L) { return Body(L, lua_touserdata(L, lua_upvalueindex(1))); }
  static bool Match(lua_State* L, int nargs, const void* data) {
    const Data& d = *static_cast<const Data*>(data);
    if (nargs != static_cast<int>(d.kinds.size()) + 1 || !Param<T&>::match(L, 1)) return false;
    for (size_t i = 0; i < d.kinds.size(); ++i)
      if (!kMatchers[d.kinds[i]](L, static_cast<int>(i) + 2)) return false;
    return true;
  }
  // The API listing's view: self, then each argument as its alternative;
  // the result as R.
  static void Describe(lua_State* L, const void* data, ApiSignature& out) {
    const Data& d = *static_cast<const Data*>(data);
    ResultTexts<R>::add(L, out.results);
    out.params.push_back(ParamText<T&>(L));
    for (size_t kind : d.kinds) out.params.push_back(kTexts[kind](L));
  }
};

}  // namespace detail

template <class T>
template <class V, class R>
ClassBuilder<T>& ClassBuilder<T>::VariantMethod(std::string_view name, std::vector<size_t> kinds,
                                                std::function<R(T&, std::vector<V>)> call) {
  using Stub = detail::VariantMethodStub<T, V, R>;
  for (size_t kind : kinds)
    if (kind >= Stub::kAlternatives)
      throw std::logic_error(fmt::format("lbind: {}.{} names parameter kind {} of a variant with {}", qualified_, name,
                                         kind, Stub::kAlternatives));
  auto data = std::make_shared<typename Stub::Data>(typename Stub::Data{std::move(kinds), std::move(call)});
  detail::Entry entry;
  entry.body = &Stub::Body;
  entry.match = &Stub::Match;
  entry.with_defaults = &Stub::WithData;
  entry.describe = &Stub::Describe;
  entry.defaults = data.get();
  entry.min_args = entry.max_args = static_cast<int>(data->kinds.size()) + 1;
  detail::KeepData(*state_, std::move(data));
  detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Method, name, entry);
  return *this;
}

}  // namespace lbind
