/*
 * Creates and owns a Lua state, runs code and modules in it, and routes errors to the host. The
 * constructor stores a pointer to the shared core in the Lua registry, which is how C functions
 * get from a lua_State back to their State. Start then loads a support script that defines the
 * beat events, so these globals do not exist before it. Close releases extensions, marks the core
 * dead and only then closes Lua. Most entry points check for a closed state first and return an
 * empty result.
 */
#include "lbind/state.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "kiln/engine.h"
#include "lbind/detail/api_record.h"
#include "lbind/detail/call_impl.h"
#include "lbind/detail/class_info.h"
#include "lbind/detail/keys.h"
#include "lbind/detail/stub.h"
#include "lbind/registry.h"
#include "lbind/value.h"

namespace lbind {
namespace {

// The counter is shared by the whole process and atomic, so states created on different threads
// still get different numbers. The first state gets 1.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// package.loaders entry: asks the state's script reader.
int RequireSearcher(lua_State* L) {
  return detail::Protect(L, [&] {
    State* state = State::From(L);
    std::string name = lua_tostring(L, 1) ? lua_tostring(L, 1) : "";
    if (!state) return 0;
    std::string path = ScriptReader::NormalizeName(name);
    std::optional<std::string> code = state->reader().ReadFile(path);
    // A searcher answers `require` with a loader function or with a string saying why it found
    // nothing; Lua joins these strings into its "module not found" message.
    if (!code) {
      std::string why = state->reader().FindFileError(path);
      lua_pushlstring(L, why.data(), why.size());
      return 1;
    }
    // The leading "@" marks the chunk name as a file name, so messages for require("ui.login")
    // show ui/login.lua.
    std::string chunk = "@" + path + ".lua";
    // A script that exists but does not compile raises an error at once, instead of being listed
    // as not found. On success the compiled chunk is on top of the stack and is returned as the
    // loader.
    if (luaL_loadbuffer(L, code->data(), code->size(), chunk.c_str()) != 0) {
      throw std::runtime_error(fmt::format("error loading module '{}': {}", name, lua_tostring(L, -1)));
    }
    return 1;
  });
}

// package.loaders becomes the preload searcher and the script reader alone.
// Lua's own file and C searchers would load whatever package.path and
// package.cpath reach, and both start with the working folder.
void InstallSearcher(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  // Clears from the end down to 2 and keeps slot 1, the preload searcher. With four loaders, slots
  // 4, 3 and 2 are emptied, then slot 2 is filled again. `require` stops at the first empty slot,
  // so the list must stay without gaps.
  for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pushcfunction(L, &RequireSearcher);
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
}

// Beat events: handlers in order added; a handler removed during a beat is
// skipped for the rest of it and the list is compacted after the beat.
constexpr char kSupportScript[] = R"lua(
local report = ...
local traceback = debug.traceback
local last_trace
local function on_error(e)
  last_trace = traceback("", 2)
  return e
end
local Event = {}
Event.__index = Event
function Event:Add(fn, obj)
  if type(fn) ~= "function" then error("bad argument #1 to 'Add' (function expected, got " .. type(fn) .. ")", 2) end
  local hs = self.handlers
  hs[#hs + 1] = { fn = fn, obj = obj, live = true }
end
function Event:Remove(fn, obj)
  local hs = self.handlers
  for i = 1, #hs do
    local h = hs[i]
    if h.live and h.fn == fn and h.obj == obj then
      h.live = false
      self.dirty = true
      break
    end
  end
  if self.depth == 0 then self:Compact() end
end
function Event:Compact()
  if not self.dirty then return end
  local kept = {}
  for _, h in ipairs(self.handlers) do
    if h.live then kept[#kept + 1] = h end
  end
  self.handlers = kept
  self.dirty = false
end
function Event:Count()
  local n = 0
  for _, h in ipairs(self.handlers) do if h.live then n = n + 1 end end
  return n
end
function Event:Clear()
  for _, h in ipairs(self.handlers) do h.live = false end
  self.dirty = true
  if self.depth == 0 then self:Compact() end
end
-- Handlers get exactly the arguments Fire was given. Forwarding `...` into
-- xpcall stops the JIT inside the loop (and blacklists the handlers for the
-- whole state), so the beats' own counts, up to two, are spelled out; more
-- arrive packed in `more`.
local unpack = unpack
local function call(h, n, a, b, more)
  local fn, obj = h.fn, h.obj
  if obj ~= nil then
    if n == 2 then return xpcall(fn, on_error, obj, a, b) end
    if n == 1 then return xpcall(fn, on_error, obj, a) end
    if n == 0 then return xpcall(fn, on_error, obj) end
    return xpcall(fn, on_error, obj, unpack(more, 1, n))
  end
  if n == 2 then return xpcall(fn, on_error, a, b) end
  if n == 1 then return xpcall(fn, on_error, a) end
  if n == 0 then return xpcall(fn, on_error) end
  return xpcall(fn, on_error, unpack(more, 1, n))
end
local function fire(self, n, a, b, more)
  local hs = self.handlers
  self.depth = self.depth + 1
  for i = 1, #hs do
    local h = hs[i]
    if h.live then
      local ok, err = call(h, n, a, b, more)
      if not ok then report(tostring(err), last_trace or "") end
    end
  end
  local depth = self.depth - 1
  self.depth = depth
  if depth == 0 and self.dirty then self:Compact() end
end
function Event:Fire(...)
  local n = select("#", ...)
  if n > 2 then return fire(self, n, nil, nil, { ... }) end
  return fire(self, n, ...)
end
local function new_event(name)
  return setmetatable({ name = name, handlers = {}, depth = 0, dirty = false }, Event)
end
UpdateBeat = new_event("UpdateBeat")
LateUpdateBeat = new_event("LateUpdateBeat")
FixedUpdateBeat = new_event("FixedUpdateBeat")
)lua";
// The script above, as the API listing shows it.
constexpr const char* kBeatNames[] = {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"};
// Kept by hand: a change to the methods of Event in the script must be repeated here. Compact is
// left out.
constexpr char kEventMembers[] =
    "`Add(function, any)`, `Remove(function, any)`, `Count() -> integer`, `Clear()`, `Fire(...)`";

// Writer for lua_dump, which may call it many times with successive pieces. Returning 0 lets the
// dump go on.
int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return 0;
}

// The support script compiled once per process: every state loads the same
// bytecode (with its name and lines) instead of parsing the text again.
const std::string& SupportBytecode() {
  // A local static is initialized once even when several threads arrive together. If the lambda
  // throws, the next call tries again.
  static const std::string bytecode = [] {
    std::string out;
    // A throwaway state without libraries is enough, because the script is compiled here but not
    // run.
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("lbind: cannot create a Lua state");
    // The size leaves out the literal's closing NUL. The "=" makes Lua show the chunk name as
    // plain "lbind".
    const bool loaded = luaL_loadbuffer(L, kSupportScript, sizeof(kSupportScript) - 1, "=lbind") == 0;
    // Copied now, because the message belongs to the state that is closed below.
    std::string error = loaded ? std::string() : std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    if (loaded) lua_dump(L, &AppendChunk, &out);
    lua_close(L);
    if (!loaded) throw std::logic_error(fmt::format("lbind support script: {}", error));
    return out;
  }();
  return bytecode;
}

// The support script receives this function as `report`. Strings are read with their lengths, so
// embedded zeros survive. The action the handler returns is dropped: a failing event handler does
// not stop the others in the same beat.
int ReportFromLua(lua_State* L) {
  return detail::Protect(L, [&] {
    if (State* state = State::From(L)) {
      size_t n = 0, m = 0;
      const char* message = lua_tolstring(L, 1, &n);
      const char* trace = lua_tolstring(L, 2, &m);
      state->ReportError(std::string_view(message ? message : "", n), std::string_view(trace ? trace : "", m),
                         ErrorAction::Report);
    }
    return 0;
  });
}

}  // namespace

// The registry entries must be in place before bindings run, because State::From depends on the
// core pointer. If no Lua state can be created, the constructor throws before core_->L is set.
State::State()
    : core_(std::make_shared<detail::StateCore>()),
      reader_(std::make_shared<ScriptReader>()),
      classes_(std::make_unique<detail::ClassTable>()) {
  core_->owner = this;
  core_->generation = NextGeneration();
  lua_State* L = luaL_newstate();
  if (!L) throw std::runtime_error("lbind: cannot create a Lua state");
  core_->L = L;
  luaL_openlibs(L);
  lua_pushlightuserdata(L, detail::Key(detail::kCoreKey));
  lua_pushlightuserdata(L, core_.get());
  lua_rawset(L, LUA_REGISTRYINDEX);
  // Engine objects: one userdata per live object, collectable.
  lua_pushlightuserdata(L, detail::Key(detail::kObjectCacheKey));
  // The first table is the cache, the second its metatable. Mode "v" makes the values weak, so
  // being cached does not keep a userdata alive.
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  // Needs the `package` table, so it comes after luaL_openlibs.
  InstallSearcher(L);
}

State::~State() { Close(); }

// Closing twice is harmless: the second call, such as the one from the destructor, finds a null L
// and returns.
void State::Close() {
  lua_State* L = core_->L;
  if (!L) return;
  // Parts of the layer release their references while Lua is still there.
  extensions_.clear();
  // From here on every handle reads as dead: destructors that run during
  // lua_close (userdata payloads owning refs) touch nothing.
  core_->L = nullptr;
  core_->owner = nullptr;
  // Uses the local copy of L, as the core's pointer is already null. Finalizers that run in here
  // and call State::From get null.
  lua_close(L);
}

// Works from a coroutine as well, because all threads of a Lua state share one registry. Returns
// null for a Lua state without the core entry and for one that is closing.
State* State::From(lua_State* L) {
  if (!L) return nullptr;
  lua_pushlightuserdata(L, detail::Key(detail::kCoreKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* core = static_cast<detail::StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return core && core->L ? core->owner : nullptr;
}

// Calls after the first do nothing, so the beats and the handlers added to them are not replaced.
void State::Start() {
  if (started_ || !is_open()) return;
  started_ = true;
  lua_State* L = lua();
  detail::TopGuard guard(L);
  const std::string& bytecode = SupportBytecode();
  if (luaL_loadbuffer(L, bytecode.data(), bytecode.size(), "=lbind") != 0)
    throw std::logic_error(fmt::format("lbind support script: {}", lua_tostring(L, -1)));
  // Becomes the chunk's single argument, which the script reads as `...`.
  lua_pushcfunction(L, &ReportFromLua);
  detail::ProtectedCall(L, 1, 0, ErrorAction::Raise);
  // The script creates the beats itself, without going through Module, so the API listing has to
  // be told about them here.
  for (const char* beat : kBeatNames) detail::RecordEvent(*this, beat, kEventMembers);
}

// Throws on a closed state where other lookups return something empty, since a Module cannot be
// built without a table. The empty path keeps names registered on it free of a prefix.
Module State::Global() {
  lua_State* L = lua();
  if (!L) throw std::logic_error("lbind: the state is closed");
  detail::TopGuard guard(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  return Module(*this, TableRef::FromStack(L, -1), "");
}

// Walks down from the globals and creates missing tables on the way: "game.ui" becomes
// Sub("game"), then Sub("ui"). Empty parts are skipped, so "a..b" equals "a.b" and "" gives the
// globals.
Module State::ModuleAt(std::string_view dotted) {
  Module m = Global();
  size_t start = 0;
  while (start <= dotted.size()) {
    size_t dot = dotted.find('.', start);
    std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!part.empty()) m = m.Sub(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return m;
}

CallStatus State::DoString(std::string_view code, std::string_view chunk_name) {
  if (!is_open()) return {CallStatus::Closed};
  lua_State* L = lua();
  detail::TopGuard guard(L);
  // A string_view need not end in NUL, but luaL_loadbuffer takes the name as a C string.
  std::string name(chunk_name);
  if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
    lua_pop(L, 1);
    // Report is what is asked for, so this throws only when the installed error handler answers
    // Raise. Without a handler the caller gets the Error status.
    if (ReportError(message, "", ErrorAction::Report) == ErrorAction::Raise) throw ScriptError(message, "");
    return {CallStatus::Error};
  }
  // Values the chunk returns are discarded.
  return detail::ProtectedCall(L, 0, 0, ErrorAction::Report);
}

// Runs the file on every call and does not enter it in package.loaded, unlike Require. A missing
// file is logged and does not reach the error handler.
CallStatus State::DoFile(std::string_view name) {
  if (!is_open()) return {CallStatus::Closed};
  std::string path = ScriptReader::NormalizeName(name);
  std::optional<std::string> code = reader_->ReadFile(path);
  if (!code) {
    Log(fmt::format("cannot open {}{}", name, reader_->FindFileError(path)));
    return {CallStatus::NotCallable};
  }
  return DoString(*code, "@" + path + ".lua");
}

std::optional<Value> State::Require(std::string_view name) {
  if (!is_open()) return std::nullopt;
  lua_State* L = lua();
  detail::TopGuard guard(L);
  lua_getglobal(L, "require");
  lua_pushlstring(L, name.data(), name.size());
  if (!detail::ProtectedCall(L, 1, 1, ErrorAction::Report)) return std::nullopt;
  return Value::FromStack(L, -1);
}

// Refusing null lets the searcher and DoFile use reader_ unchecked. The searcher asks for the
// reader on each call, so a new one serves the next `require`.
void State::SetReader(std::shared_ptr<ScriptReader> reader) {
  if (!reader) throw std::invalid_argument("lbind: SetReader needs a reader");
  reader_ = std::move(reader);
}

// A missing path gives an empty reference silently; GetFunction is the variant that logs it.
FunctionRef State::FindFunction(std::string_view path) {
  if (!is_open()) return {};
  lua_State* L = lua();
  detail::TopGuard guard(L);
  if (!detail::PushPath(L, path)) return {};
  // The result is built before `guard` is destroyed, so the value is still on the stack when it is
  // read.
  return FunctionRef::FromStack(L, -1);
}

FunctionRef State::GetFunction(std::string_view path) {
  FunctionRef fn = FindFunction(path);
  if (fn.empty() && is_open()) Log(fmt::format("function '{}' not found", path));
  return fn;
}

TableRef State::GetTable(std::string_view path) {
  if (!is_open()) return {};
  lua_State* L = lua();
  detail::TopGuard guard(L);
  if (!detail::PushPath(L, path)) return {};
  return TableRef::FromStack(L, -1);
}

TableRef State::NewTable() {
  if (!is_open()) return {};
  lua_State* L = lua();
  detail::TopGuard guard(L);
  lua_newtable(L);
  return TableRef::FromStack(L, -1);
}

TableRef State::LoadedTable() {
  if (!is_open()) return {};
  lua_State* L = lua();
  detail::TopGuard guard(L);
  // The registry's _LOADED is the table `require` itself consults, so it stays the right one even
  // if a script reassigns package.loaded. Clearing a name in it makes the next `require` load that
  // module again.
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  return TableRef::FromStack(L, -1);
}

// Entries here win over the script reader, because the preload searcher kept its place in front.
TableRef State::PreloadTable() { return GetTable("package.preload"); }

void State::Collect() {
  if (is_open()) lua_gc(lua(), LUA_GCCOLLECT, 0);
}

// Drops the values in the current call frame of the main thread, so stack indices taken earlier no
// longer hold.
void State::ClearStack() {
  if (is_open()) lua_settop(lua(), 0);
}

void State::RefreshDelegateMap() {
  // Delegates hold their functions directly; a full step lets the collector
  // drop wrappers whose Lua side is gone.
  if (is_open()) lua_gc(lua(), LUA_GCSTEP, 0);
}

// The installed logger comes first, then the current engine's log, then stderr. The precision in
// the format is needed because the view may lack a closing NUL.
void State::Log(std::string_view line) const {
  if (logger_) return logger_(line);
  if (kiln::Engine* engine = kiln::Engine::Current()) return engine->debug().LogError(line);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Returns the action the caller should take: the handler's choice, or `requested` when there is no
// handler, it fails, or the error arose inside it.
ErrorAction State::ReportError(std::string_view message, std::string_view traceback, ErrorAction requested) {
  if (in_error_handler_ || !error_handler_) {
    // A failing handler must not see its own errors again.
    const char* what = in_error_handler_ ? "error in the Lua error handler: " : "LUA ERROR: ";
    Log(traceback.empty() ? fmt::format("{}{}", what, message) : fmt::format("{}{}\n{}", what, message, traceback));
    return requested;
  }
  // Resets the flag on each way out, including a throw from the handler; otherwise later errors
  // would bypass the handler.
  struct Reentry {
    bool& flag;
    explicit Reentry(bool& f) : flag(f) { flag = true; }
    ~Reentry() { flag = false; }
  } reentry(in_error_handler_);
  try {
    return error_handler_(ErrorEvent{message, traceback, requested});
  } catch (const std::exception& e) {
    // A std::exception from the handler stops here and is logged with the original message, so
    // neither error is lost.
    Log(fmt::format("the Lua error handler failed: {}; original error: {}", e.what(), message));
    return requested;
  }
}

}  // namespace lbind
