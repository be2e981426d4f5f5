#pragma once
// References from C++ to Lua values: registry slots released on destruction.
// Movable, not copyable (Clone() makes a second slot; Delegate shares one).
// A reference whose state has closed is dead: calls do nothing and report
// failure, destruction releases nothing, and no Lua memory is touched.
// Main thread only. Templates are defined in lbind.h: include that.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lbind/error.h"
#include "lbind/state_handle.h"

namespace lbind {

class State;
class Value;

// Result of one call into Lua.
struct CallStatus {
  enum Code {
    Ok = 0,
    NotCallable = 1,  // the reference (or a table's field) holds no function; nothing ran
    Error = 2,        // the function raised a Lua error (given to the error handler)
    Closed = 3,       // empty reference or closed state; nothing ran
  };
  Code code = Closed;
  explicit operator bool() const { return code == Ok; }
  bool ran() const { return code == Ok || code == Error; }
};

class Reference {
 public:
  Reference() = default;
  Reference(Reference&& other) noexcept;
  Reference& operator=(Reference&& other) noexcept;
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  ~Reference() { Release(); }

  // Holds a slot and its state is open.
  bool alive() const { return ref_ >= 0 && state_.alive(); }
  explicit operator bool() const { return alive(); }
  bool empty() const { return ref_ < 0; }
  const StateHandle& state() const { return state_; }
  bool BelongsTo(const State& state) const;
  // Frees the slot (only when the state is still open) and empties this.
  void Release();
  // Pushes the value onto `L` (a thread of the same state); pushes nil and
  // returns false when dead.
  bool Push(lua_State* L) const;
  // The referenced Lua value's address (lua_topointer), fixed while this
  // reference holds it; equal for two references to the same function/table.
  const void* identity() const { return identity_; }
  // The registry slot (negative when empty), for glue that pushes the value
  // itself on a hot path; valid while alive().
  int registry_slot() const { return ref_; }

 protected:
  // Pins the value at `index` of `L` (no-op for nil: stays empty).
  Reference(lua_State* L, int index);
  Reference CloneSlot() const;
  int ref() const { return ref_; }

 private:
  StateHandle state_;
  int ref_ = -1;  // LUA_NOREF
  const void* identity_ = nullptr;
};

class FunctionRef;

// Calls a function with an explicit request to the error handler. Made by
// FunctionRef::Raising(); from a temporary reference it keeps that reference.
class Caller {
 public:
  Caller(const FunctionRef& fn, ErrorAction requested) : fn_(&fn), requested_(requested) {}
  Caller(FunctionRef&& fn, ErrorAction requested);
  template <class... A>
  CallStatus Call(const A&... args) const;
  template <class R, class... A>
  std::optional<R> Invoke(const A&... args) const;

 private:
  const FunctionRef* fn_;
  std::shared_ptr<const FunctionRef> owned_;
  ErrorAction requested_;
};

class FunctionRef : public Reference {
 public:
  FunctionRef() = default;
  // From the value at `index`: empty unless it is a function.
  static FunctionRef FromStack(lua_State* L, int index);
  FunctionRef Clone() const;

  // Protected call; results dropped. A Lua error goes to the state's error
  // handler with ErrorAction::Report requested.
  template <class... A>
  CallStatus Call(const A&... args) const;
  // The first result converted to R, or with R = std::tuple<X, Y...> the
  // first results. None when the call failed or the result does not convert.
  template <class R, class... A>
  std::optional<R> Invoke(const A&... args) const;
  // Every result, whatever their number.
  template <class... A>
  std::optional<std::vector<Value>> InvokeAll(const A&... args) const;
  // Spreads `args` as separate arguments.
  CallStatus CallArray(const std::vector<Value>& args) const;

  // The same calls, asking the error handler to raise (it decides).
  Caller Raising() const& { return Caller(*this, ErrorAction::Raise); }
  Caller Raising() && { return Caller(std::move(*this), ErrorAction::Raise); }

  // Low level, for glue: pushes the function, then `push_args(L)` pushes
  // `nargs` arguments; on success `nresults` results stay on the stack
  // (LUA_MULTRET for all) and `*base` gets the index of the first.
  template <class PushArgs>
  CallStatus CallRaw(int nargs, int nresults, PushArgs&& push_args, int* base,
                     ErrorAction requested = ErrorAction::Report) const;

 private:
  friend class TableRef;
  using Reference::Reference;
};

inline Caller::Caller(FunctionRef&& fn, ErrorAction requested)
    : owned_(std::make_shared<const FunctionRef>(std::move(fn))), requested_(requested) {
  fn_ = owned_.get();
}

class TableRef : public Reference {
 public:
  TableRef() = default;
  // From the value at `index`: empty unless it is a table.
  static TableRef FromStack(lua_State* L, int index);
  TableRef Clone() const;

  // Field access (raw: no metamethods). Keys: string or integer.
  template <class T, class K>
  std::optional<T> Get(const K& key) const;
  template <class K, class T>
  bool Set(const K& key, const T& value) const;
  // The field as a function now (empty when missing or not a function).
  FunctionRef GetFunction(std::string_view name) const;
  bool HasFunction(std::string_view name) const;
  // The border length (#t).
  size_t Length() const;
  // Keys "a.b.c" walked from this table; empty when a step is not a table.
  TableRef GetTable(std::string_view dotted) const;

  // The field `name` is looked up at call time; NotCallable (stack left as
  // it was, nothing reported) when it is not a function.
  // CallField: plain call. CallMethod: the table is passed first (self).
  template <class... A>
  CallStatus CallField(std::string_view name, const A&... args) const;
  template <class... A>
  CallStatus CallMethod(std::string_view name, const A&... args) const;
  template <class R, class... A>
  std::optional<R> InvokeField(std::string_view name, const A&... args) const;
  template <class R, class... A>
  std::optional<R> InvokeMethod(std::string_view name, const A&... args) const;
  // As above with the error handler asked to raise for this one call.
  template <class... A>
  CallStatus CallMethodRaising(std::string_view name, const A&... args) const;
  template <class... A>
  CallStatus CallFieldRaising(std::string_view name, const A&... args) const;

 private:
  using Reference::Reference;
  template <class... A>
  CallStatus CallNamed(std::string_view name, bool self, ErrorAction requested,
                       const A&... args) const;
};

}  // namespace lbind
