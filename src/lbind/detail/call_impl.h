/*
 * Calls Lua functions from C++ and moves values between C++ and Lua tables or globals. The calls
 * made through FunctionRef and Caller go through CallRaw, which runs a protected call and leaves
 * the results on the stack for ReadResults to convert. Calls by name without results look the
 * function up in the table and use ProtectedCall instead. The public entry points check that the
 * state is still open before they touch the stack, and those that push values themselves hold a
 * TopGuard, so the stack is level again after a return or a throw.
 */
#pragma once
// Template bodies of refs.h and state.h. Internal; included by lbind.h.

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lbind/convert.h"
#include "lbind/lua_api.h"
#include "lbind/refs.h"
#include "lbind/state.h"
#include "lbind/detail/stub.h"

namespace lbind::detail {

// With the function and `nargs` arguments on top of L: a protected call
// with traceback. On error the stack is back to below the function, the
// error went to the handler (a ScriptError is thrown when it says Raise).
CallStatus ProtectedCall(lua_State* L, int nargs, int nresults, ErrorAction requested);
// The same when the caller knows the state (saves a registry lookup).
CallStatus ProtectedCall(State* state, lua_State* L, int nargs, int nresults, ErrorAction requested);
// Pushes the message handler of protected calls; its index.
int PushErrorHandler(State* state, lua_State* L);
// After a failed lua_pcall whose handler is at `handler`: drops everything
// from the handler up, reports, and throws when the handler says Raise.
CallStatus FailedCall(State* state, lua_State* L, int status, int handler, ErrorAction requested);
// Pushes the value at a dotted path from the globals; false (nothing pushed)
// when a step is not a table.
bool PushPath(lua_State* L, std::string_view dotted);
// Reached from the catch block of ReadResults, whose caller then sees only an empty optional.
void LogResultError(lua_State* L, const std::exception& e);

// Restores the stack top on scope exit.
class TopGuard {
 public:
  // Records the top at construction, so a guard has to be created before the first push it should
  // undo.
  explicit TopGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~TopGuard() { lua_settop(L_, top_); }
  TopGuard(const TopGuard&) = delete;
  TopGuard& operator=(const TopGuard&) = delete;
  int top() const { return top_; }

 private:
  lua_State* L_;
  int top_;
};

// Used as the nresults of the call, so Lua pads missing results with nil and drops extra ones:
// std::tuple<int, bool> asks for exactly 2.
template <class R>
struct ResultCount : std::integral_constant<int, 1> {};
template <class... T>
struct ResultCount<std::tuple<T...>> : std::integral_constant<int, static_cast<int>(sizeof...(T))> {};

template <class R>
struct IsTupleResult : std::false_type {};
template <class... T>
struct IsTupleResult<std::tuple<T...>> : std::true_type {};

template <class R, size_t... I>
R ReadTuple(lua_State* L, int base, std::index_sequence<I...>) {
  return R{Convert<std::tuple_element_t<I, R>>::get(L, base + static_cast<int>(I))...};
}

// A result of the wrong type is logged and gives nullopt instead of throwing. Only std::exception
// is caught; anything else passes through.
template <class R>
std::optional<R> ReadResults(lua_State* L, int base) {
  try {
    if constexpr (IsTupleResult<R>::value) {
      return ReadTuple<R>(L, base, std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
      return Convert<R>::get(L, base);
    }
  } catch (const std::exception& e) {
    LogResultError(L, e);
    return std::nullopt;
  }
}

// The fold pushes left to right, giving Lua the C++ argument order. Callers pass sizeof...(A) as
// the argument count, so each Push must add exactly one value.
template <class... A>
void PushArgs([[maybe_unused]] lua_State* L, const A&... args) {
  (Push(L, args), ...);
}

}  // namespace lbind::detail

namespace lbind {

// On success the results stay on the stack from *base up, and the caller must remove them. `nargs`
// must equal the number of values push_args pushes.
template <class PushArgs>
CallStatus FunctionRef::CallRaw(int nargs, int nresults, PushArgs&& push_args, int* base,
                                ErrorAction requested) const {
  if (!alive()) return {CallStatus::Closed};
  lua_State* L = state().lua();
  State* owner = state().state();
  // Handler first, then the function: no stack shuffling around the call.
  int handler = detail::PushErrorHandler(owner, L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref());
  try {
    push_args(L);
  } catch (...) {
    // A throwing conversion may leave some arguments behind; this drops them together with the
    // function and the handler.
    lua_settop(L, handler - 1);
    throw;
  }
  int status = lua_pcall(L, nargs, nresults, handler);
  if (status != 0) return detail::FailedCall(owner, L, status, handler, requested);
  // Removing the handler shifts the results down one slot into its place. With the handler at 5
  // and the function at 6, the first result arrives at 6 and ends at 5, hence base = handler.
  lua_remove(L, handler);
  if (base) *base = handler;
  return {CallStatus::Ok};
}

template <class... A>
CallStatus FunctionRef::Call(const A&... args) const {
  return Caller(*this, ErrorAction::Report).Call(args...);
}

template <class R, class... A>
std::optional<R> FunctionRef::Invoke(const A&... args) const {
  return Caller(*this, ErrorAction::Report).template Invoke<R>(args...);
}

template <class... A>
std::optional<std::vector<Value>> FunctionRef::InvokeAll(const A&... args) const {
  if (!alive()) return std::nullopt;
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  int base = 0;
  auto status = CallRaw(
      sizeof...(A), LUA_MULTRET, [&](lua_State* s) { detail::PushArgs(s, args...); }, &base);
  if (!status) return std::nullopt;
  std::vector<Value> out;
  // LUA_MULTRET keeps every result, so the top marks the last one. A function that returns nothing
  // leaves the top at base - 1, and the vector is empty, not nullopt.
  for (int i = base; i <= lua_gettop(L); ++i) out.push_back(Value::FromStack(L, i));
  return out;
}

template <class... A>
CallStatus Caller::Call(const A&... args) const {
  if (!fn_->alive()) return {CallStatus::Closed};
  lua_State* L = fn_->state().lua();
  detail::TopGuard guard(L);
  return fn_->CallRaw(
      sizeof...(A), 0, [&](lua_State* s) { detail::PushArgs(s, args...); }, nullptr, requested_);
}

template <class R, class... A>
std::optional<R> Caller::Invoke(const A&... args) const {
  if (!fn_->alive()) return std::nullopt;
  lua_State* L = fn_->state().lua();
  detail::TopGuard guard(L);
  int base = 0;
  auto status = fn_->CallRaw(
      sizeof...(A), detail::ResultCount<R>::value, [&](lua_State* s) { detail::PushArgs(s, args...); },
      &base, requested_);
  if (!status) return std::nullopt;
  // The value is built before the guard's destructor drops the stack slots it is read from.
  return detail::ReadResults<R>(L, base);
}

// A raw read: __index is not consulted.
template <class T, class K>
std::optional<T> TableRef::Get(const K& key) const {
  if (!alive()) return std::nullopt;
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  // Qualified because the member Push, which pushes this table, hides the free function.
  lbind::Push(L, key);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    // For an optional T, a nil field is a valid answer: Get<std::optional<int>> returns an outer
    // optional that holds an empty inner one, while Get<int> returns nullopt.
    if constexpr (detail::IsOptional<T>::value) return T{};
    return std::nullopt;
  }
  return detail::ReadResults<T>(L, lua_gettop(L));
}

// A raw write that bypasses __newindex; a value pushed as nil removes the key. False means only
// that the state is closed.
template <class K, class T>
bool TableRef::Set(const K& key, const T& value) const {
  if (!alive()) return false;
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  lbind::Push(L, key);
  lbind::Push(L, value);
  lua_rawset(L, -3);
  return true;
}

template <class... A>
CallStatus TableRef::CallNamed(std::string_view name, bool self, ErrorAction requested,
                               const A&... args) const {
  if (!alive()) return {CallStatus::Closed};
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  lua_pushlstring(L, name.data(), name.size());
  // Unlike Get, this follows __index, so inherited methods are found.
  lua_gettable(L, -2);
  // Only real functions pass; a table with a __call metamethod gives NotCallable.
  if (lua_type(L, -1) != LUA_TFUNCTION) return {CallStatus::NotCallable};
  // The table lies just below the function; its copy becomes argument 1, so two arguments plus
  // self make a count of 3.
  if (self) lua_pushvalue(L, -2);
  detail::PushArgs(L, args...);
  return detail::ProtectedCall(state().state(), L, static_cast<int>(sizeof...(A)) + (self ? 1 : 0), 0, requested);
}

template <class... A>
CallStatus TableRef::CallField(std::string_view name, const A&... args) const {
  return CallNamed(name, false, ErrorAction::Report, args...);
}
template <class... A>
CallStatus TableRef::CallMethod(std::string_view name, const A&... args) const {
  return CallNamed(name, true, ErrorAction::Report, args...);
}
// Raise affects only errors from the call itself: a closed state or a missing function still comes
// back as a status.
template <class... A>
CallStatus TableRef::CallMethodRaising(std::string_view name, const A&... args) const {
  return CallNamed(name, true, ErrorAction::Raise, args...);
}
template <class... A>
CallStatus TableRef::CallFieldRaising(std::string_view name, const A&... args) const {
  return CallNamed(name, false, ErrorAction::Raise, args...);
}

template <class R, class... A>
std::optional<R> TableRef::InvokeField(std::string_view name, const A&... args) const {
  FunctionRef fn = GetFunction(name);
  return fn.template Invoke<R>(args...);
}
template <class R, class... A>
std::optional<R> TableRef::InvokeMethod(std::string_view name, const A&... args) const {
  FunctionRef fn = GetFunction(name);
  // Passing *this first makes the table the callee's self.
  return fn.template Invoke<R>(*this, args...);
}

template <class T>
std::optional<T> State::GetGlobal(std::string_view path) {
  if (!is_open()) return std::nullopt;
  lua_State* L = lua();
  detail::TopGuard guard(L);
  // PushPath pushes nothing when it fails, so it must be tested before the nil check looks at the
  // top. Nil gives nullopt here even when T is optional, unlike TableRef::Get.
  if (!detail::PushPath(L, path) || lua_isnil(L, -1)) return std::nullopt;
  return detail::ReadResults<T>(L, lua_gettop(L));
}

// `name` is one key, not a path: "a.b" sets a global with that literal name, whereas GetGlobal
// would look for b inside a.
template <class T>
void State::SetGlobal(std::string_view name, const T& value) {
  if (!is_open()) return;
  lua_State* L = lua();
  detail::TopGuard guard(L);
  lbind::Push(L, value);
  // The std::string copy supplies the terminating zero that lua_setfield needs and a string_view
  // may lack.
  lua_setfield(L, LUA_GLOBALSINDEX, std::string(name).c_str());
}

}  // namespace lbind
