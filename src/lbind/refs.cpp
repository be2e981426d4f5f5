/*
 * Implements the C++ handles to Lua values and the protected call path beneath them. A Reference
 * pins its value in a registry slot and keeps a handle to the state, so using it after the state
 * closes gives an empty result. Calls run with a message handler placed under the function; a
 * failure passes through FailedCall to the state's error handler, which chooses between a returned
 * status and a thrown ScriptError.
 */
#include "lbind/refs.h"

#include <string>

#include <fmt/format.h>

#include "lbind/detail/call_impl.h"
#include "lbind/detail/keys.h"
#include "lbind/state.h"
#include "lbind/value.h"

namespace lbind {
namespace {

StateHandle HandleOf(lua_State* L) {
  // Coroutines share the registry with their main thread, so either kind of L finds the same core.
  lua_pushlightuserdata(L, detail::Key(detail::kCoreKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* core = static_cast<detail::StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return core && core->owner ? core->owner->handle() : StateHandle();
}

// Message handler of every protected call: keeps the traceback aside and
// leaves the message as the error value.
int TracebackHandler(lua_State* L) {
  // FailedCall reads the message with lua_tostring, so a table, for example, is first turned into
  // "(error object is a table value)".
  if (!lua_isstring(L, 1)) {
    const char* type = luaL_typename(L, 1);
    lua_pushfstring(L, "(error object is a %s value)", type);
    lua_replace(L, 1);
  }
  lua_pushlightuserdata(L, detail::Key(detail::kTracebackKey));
  // Taken here because the failed frames are gone once lua_pcall returns. Level 1 leaves out this
  // handler's own frame.
  luaL_traceback(L, L, nullptr, 1);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_settop(L, 1);
  return 1;
}

}  // namespace

Reference::Reference(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return;
  state_ = HandleOf(L);
  if (!state_.alive()) return;
  // The slot taken below keeps the object from being collected, so its address cannot pass to
  // another object while this reference holds it.
  identity_ = lua_topointer(L, index);
  // luaL_ref pops what it stores, so it gets a copy and the caller's stack stays as it was.
  lua_pushvalue(L, index);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

// The source is left with ref -1, so releasing it cannot free the slot now owned here.
Reference::Reference(Reference&& other) noexcept
    : state_(std::move(other.state_)), ref_(std::exchange(other.ref_, -1)), identity_(std::exchange(other.identity_, nullptr)) {}

Reference& Reference::operator=(Reference&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
    ref_ = std::exchange(other.ref_, -1);
    identity_ = std::exchange(other.identity_, nullptr);
  }
  return *this;
}

bool Reference::BelongsTo(const State& state) const { return state_.alive() && state_ == state.handle(); }

void Reference::Release() {
  // The slot is freed only while the state lives; a closed state has no registry to return it to.
  if (ref_ >= 0 && state_.alive()) luaL_unref(state_.lua(), LUA_REGISTRYINDEX, ref_);
  ref_ = -1;
  identity_ = nullptr;
  state_ = StateHandle();
}

// Pushes exactly one value either way, so callers can count on the stack depth. L must belong to
// the same state, since ref_ is a slot in that state's registry.
bool Reference::Push(lua_State* L) const {
  if (!alive()) {
    lua_pushnil(L);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

Reference Reference::CloneSlot() const {
  if (!alive()) return {};
  lua_State* L = state_.lua();
  Push(L);
  // Takes a second slot for the same value, so releasing either reference leaves the other valid.
  Reference copy(L, -1);
  lua_pop(L, 1);
  return copy;
}

FunctionRef FunctionRef::FromStack(lua_State* L, int index) {
  // Only real functions pass; a table callable through __call gives an empty ref.
  if (lua_type(L, index) != LUA_TFUNCTION) return {};
  return FunctionRef(L, index);
}

FunctionRef FunctionRef::Clone() const {
  if (!alive()) return {};
  lua_State* L = state().lua();
  Push(L);
  FunctionRef copy = FromStack(L, -1);
  lua_pop(L, 1);
  return copy;
}

CallStatus FunctionRef::CallArray(const std::vector<Value>& args) const {
  if (!alive()) return {CallStatus::Closed};
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  return CallRaw(
      static_cast<int>(args.size()), 0,
      [&](lua_State* s) {
        for (const auto& v : args) v.Push(s);
      },
      nullptr);
}

TableRef TableRef::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) return {};
  return TableRef(L, index);
}

TableRef TableRef::Clone() const {
  if (!alive()) return {};
  lua_State* L = state().lua();
  Push(L);
  TableRef copy = FromStack(L, -1);
  lua_pop(L, 1);
  return copy;
}

FunctionRef TableRef::GetFunction(std::string_view name) const {
  if (!alive()) return {};
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  lua_pushlstring(L, name.data(), name.size());
  // lua_gettable follows __index, so a function inherited through a metatable is found too.
  lua_gettable(L, -2);
  return FunctionRef::FromStack(L, -1);
}

bool TableRef::HasFunction(std::string_view name) const {
  if (!alive()) return false;
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_gettable(L, -2);
  return lua_type(L, -1) == LUA_TFUNCTION;
}

size_t TableRef::Length() const {
  if (!alive()) return 0;
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  // The raw length: __len is not consulted, and a table with holes may report any of its borders.
  return lua_objlen(L, -1);
}

TableRef TableRef::GetTable(std::string_view dotted) const {
  if (!alive()) return {};
  lua_State* L = state().lua();
  detail::TopGuard guard(L);
  Push(L);
  size_t start = 0;
  while (true) {
    // For "a.b" the first pass looks up "a" and moves start to 2; the second finds no further dot,
    // looks up "b" and stops.
    size_t dot = dotted.find('.', start);
    std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (lua_type(L, -1) != LUA_TTABLE) return {};
    lua_pushlstring(L, part.data(), part.size());
    lua_gettable(L, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return FromStack(L, -1);
}

namespace detail {

CallStatus ProtectedCall(lua_State* L, int nargs, int nresults, ErrorAction requested) {
  return ProtectedCall(State::From(L), L, nargs, nresults, requested);
}

int PushErrorHandler(State* state, lua_State* L) {
  // One handler closure per state, not one per call.
  detail::StateCore* core = state ? state->core() : nullptr;
  if (core && core->traceback_ref < 0) {
    lua_pushcfunction(L, &TracebackHandler);
    core->traceback_ref = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  if (core) lua_rawgeti(L, LUA_REGISTRYINDEX, core->traceback_ref);
  else lua_pushcfunction(L, &TracebackHandler);
  // An absolute index, so it stays right as more values are pushed above the handler.
  return lua_gettop(L);
}

CallStatus FailedCall(State* state, lua_State* L, int status, int handler, ErrorAction requested) {
  // Copied before the stack is cut below, after which Lua may collect the string.
  std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
  lua_pushlightuserdata(L, Key(kTracebackKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  // Other statuses can come without a fresh traceback from the handler, and the registry may still
  // hold one from an earlier failure.
  std::string traceback = status == LUA_ERRRUN && lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  // Also drops the handler, leaving the stack as it was before the function was pushed.
  lua_settop(L, handler - 1);
  if (!state) return {CallStatus::Error};
  if (state->ReportError(message, traceback, requested) == ErrorAction::Raise)
    throw ScriptError(std::move(message), std::move(traceback));
  return {CallStatus::Error};
}

CallStatus ProtectedCall(State* state, lua_State* L, int nargs, int nresults, ErrorAction requested) {
  // With top 5 and two arguments the function is at 3. The handler is inserted there, which shifts
  // the function to 4 and the arguments to 5 and 6.
  int function_index = lua_gettop(L) - nargs;
  PushErrorHandler(state, L);
  lua_insert(L, function_index);
  int status = lua_pcall(L, nargs, nresults, function_index);
  if (status != 0) return FailedCall(state, L, status, function_index, requested);
  // The results sit above the handler; removing it moves them down to where the function was.
  lua_remove(L, function_index);
  return {CallStatus::Ok};
}

// On false the stack is unchanged. True means one value was pushed, which may be nil when the last
// name is absent.
bool PushPath(lua_State* L, std::string_view dotted) {
  int top = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (true) {
    size_t dot = dotted.find('.', start);
    std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (lua_type(L, -1) != LUA_TTABLE) {
      lua_settop(L, top);
      return false;
    }
    lua_pushlstring(L, part.data(), part.size());
    // Raw access, unlike TableRef::GetTable, so no metamethod runs during the walk.
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

void LogResultError(lua_State* L, const std::exception& e) {
  if (State* state = State::From(L)) state->Log(fmt::format("result of a Lua call not converted: {}", e.what()));
}

}  // namespace detail
}  // namespace lbind
