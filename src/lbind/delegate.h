#pragma once
// Lua functions as typed C++ callbacks.
//
// Delegate<R(A...)> wraps one Lua function (shared, so copies are cheap and
// it fits in std::function). Calling it after its state closed does nothing
// and reports false / none; Lua errors go to the state's error handler.
// Parameters of type Delegate<Sig> or std::function<Sig> take Lua functions
// (nil gives an empty one); a std::function pushed to Lua becomes a callable
// Lua function. Multicast<A...> keeps delegates in the order added, with
// removal by identity (the same Lua function).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lbind/convert.h"
#include "lbind/refs.h"

namespace lbind {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;
  explicit Delegate(FunctionRef fn)
      : fn_(fn.empty() ? nullptr : std::make_shared<const FunctionRef>(std::move(fn))) {}

  bool empty() const { return !fn_; }
  bool alive() const { return fn_ && fn_->alive(); }
  explicit operator bool() const { return alive(); }
  // Same Lua function (O(1), no Lua access).
  bool SameTarget(const Delegate& other) const {
    return fn_ && other.fn_ && fn_->identity() == other.fn_->identity() && fn_->state() == other.fn_->state();
  }
  const FunctionRef* function_ref() const { return fn_.get(); }

  // void R: true when the function ran without error.
  // Other R: the first result, or none (not run, failed, not convertible).
  auto operator()(A... args) const {
    if constexpr (std::is_void_v<R>) {
      return fn_ && static_cast<bool>(fn_->Call(args...));
    } else {
      return fn_ ? fn_->template Invoke<R>(args...) : std::optional<R>();
    }
  }
  // A std::function that does nothing (returns R{}) once the state closed.
  std::function<R(A...)> AsFunction() const {
    auto fn = fn_;
    return [fn](A... args) -> R {
      if constexpr (std::is_void_v<R>) {
        if (fn) fn->Call(args...);
      } else {
        if (!fn) return R{};
        return fn->template Invoke<R>(args...).value_or(R{});
      }
    };
  }

 private:
  std::shared_ptr<const FunctionRef> fn_;
};

template <class... A>
class Multicast {
 public:
  using Item = Delegate<void(A...)>;

  void Add(Item d) {
    if (!d.empty()) items_.push_back(std::move(d));
  }
  // Removes the most recently added delegate of the same Lua function.
  bool Remove(const Item& d) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->SameTarget(d)) {
        items_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  // Replaces every delegate with `d` (empty clears).
  void Set(Item d) {
    items_.clear();
    Add(std::move(d));
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Calls each in the order added; a list changed by a handler affects the
  // next Invoke, not this one. True when every call ran without error.
  bool Invoke(const A&... args) const {
    auto snapshot = items_;
    bool ok = true;
    for (const auto& d : snapshot) ok = d(args...) && ok;
    return ok;
  }

 private:
  std::vector<Item> items_;
};

namespace detail {
// A std::function as a Lua C closure (userdata upvalue with __gc).
void PushNativeFunction(lua_State* L, std::shared_ptr<void> holder, lua_CFunction call);
void* NativeFunctionHolder(lua_State* L);
template <class Sig>
struct NativeCall;
template <class R, class... A>
struct NativeCall<R(A...)> {
  static R Run(lua_State* L, A... args) {
    auto* fn = static_cast<std::function<R(A...)>*>(NativeFunctionHolder(L));
    return (*fn)(std::forward<A>(args)...);
  }
};
}  // namespace detail

template <class R, class... A>
struct Convert<Delegate<R(A...)>> {
  static void push(lua_State* L, const Delegate<R(A...)>& d) {
    if (d.function_ref()) d.function_ref()->Push(L);
    else lua_pushnil(L);
  }
  static Delegate<R(A...)> get(lua_State* L, int i) {
    return Delegate<R(A...)>(Convert<FunctionRef>::get(L, i));
  }
  static bool match(lua_State* L, int i) { return Convert<FunctionRef>::match(L, i); }
  static std::string expected(lua_State*) { return "function"; }
};

}  // namespace lbind

#include "lbind/detail/stub.h"

namespace lbind {

template <class R, class... A>
struct Convert<std::function<R(A...)>> {
  static void push(lua_State* L, const std::function<R(A...)>& f) {
    if (!f) return lua_pushnil(L);
    using Binder = detail::Binder<&detail::NativeCall<R(A...)>::Run, void, lua_State*, A...>;
    detail::PushNativeFunction(L, std::make_shared<std::function<R(A...)>>(f), &Binder::Direct);
  }
  static std::function<R(A...)> get(lua_State* L, int i) {
    auto d = Convert<Delegate<R(A...)>>::get(L, i);
    if (d.empty()) return {};
    return d.AsFunction();
  }
  static bool match(lua_State* L, int i) { return Convert<FunctionRef>::match(L, i); }
  static std::string expected(lua_State*) { return "function"; }
};

}  // namespace lbind
