#pragma once
// Binding a function under the parameter types scripts pass:
//
//   .Static<lbind::As<bool(lbind::NilAsEmpty<std::string_view>), &Utils::IsSupportLang>>("IsSupportLang")
//
// reads each argument as the listed type (here: nil counts as "") and hands
// it to F, which takes what that type converts to; a kiln::Ref<T> hands F
// the object, or null once it was destroyed. The result is F's. One stub
// per binding, like any other; no hand-written forwarder.

#include <functional>
#include <type_traits>
#include <utility>

#include "kiln/object.h"

namespace lbind {
namespace detail {

template <class A>
struct IsObjectRef : std::false_type {};
template <class T>
struct IsObjectRef<kiln::Ref<T>> : std::true_type {};

template <class A>
decltype(auto) Handed(A& arg) {
  if constexpr (IsObjectRef<A>::value)
    return arg.get();
  else
    return std::move(arg);
}

template <class Sig, auto F>
struct AsSignature;
template <class R, class... A, auto F>
struct AsSignature<R(A...), F> {
  static R Call(A... args) { return std::invoke(F, Handed(args)...); }
};

}  // namespace detail

template <class Sig, auto F>
inline constexpr auto As = &detail::AsSignature<Sig, F>::Call;

}  // namespace lbind
