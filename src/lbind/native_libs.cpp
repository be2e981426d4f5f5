/*
 * Registers the linked-in native Lua libraries with a state and lets require find LuaSocket's Lua
 * scripts. A constant table pairs each library name with its opener and its destination;
 * OpenNativeLibraries walks it in order, running openers in a protected call, storing them in
 * package.preload, or both. Last, it appends one searcher for the scripts. Build flags decide
 * which optional openers are null, and those libraries are reported as missing.
 */
#include "lbind/native_libs.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "kiln/file_system.h"
#include "lbind/lbind.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
#ifdef LBIND_HAVE_PB
int luaopen_pb(lua_State* L);
#endif
#ifdef LBIND_HAVE_PROTOBUF_C
int luaopen_protobuf_c(lua_State* L);
#endif
#ifdef LBIND_HAVE_SPROTO
int luaopen_sproto_core(lua_State* L);
#endif
#ifdef LBIND_HAVE_LSQLITE3
int luaopen_lsqlite3(lua_State* L);
#endif
}

namespace lbind {
namespace {

struct Library {
  const char* name;
  lua_CFunction open;  // null when this build lacks it
  // Loaded runs the opener at once; Preload only stores it, to run at the first require; Both does
  // the two.
  enum class Where { Loaded, Preload, Both } where;
};

constexpr Library kLibraries[] = {
    {"pb",
#ifdef LBIND_HAVE_PB
     &luaopen_pb,
#else
     nullptr,
#endif
     Library::Where::Both},
    {"sproto.core",
#ifdef LBIND_HAVE_SPROTO
     &luaopen_sproto_core,
#else
     nullptr,
#endif
     Library::Where::Both},
    {"protobuf.c",
#ifdef LBIND_HAVE_PROTOBUF_C
     &luaopen_protobuf_c,
#else
     nullptr,
#endif
     Library::Where::Both},
    {"lpeg", &luaopen_lpeg, Library::Where::Both},
    {"lsqlite3",
#ifdef LBIND_HAVE_LSQLITE3
     &luaopen_lsqlite3,
#else
     nullptr,
#endif
     Library::Where::Both},
    {"cjson", &luaopen_cjson, Library::Where::Loaded},
    {"cjson.safe", &luaopen_cjson_safe, Library::Where::Loaded},
    {"socket.core", &luaopen_socket_core, Library::Where::Preload},
    {"mime.core", &luaopen_mime_core, Library::Where::Preload},
};

// Stores opener(name) in _LOADED[name]; errors of the opener go through the
// state's error handler and leave the library out.
bool OpenLoaded(lua_State* L, const Library& lib) {
  detail::TopGuard guard(L);
  // The registry's _LOADED is the table behind package.loaded, reached here without relying on the
  // global "package".
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_pushcfunction(L, lib.open);
  lua_pushstring(L, lib.name);
  // Report is only the request: if the error handler answers Raise, this throws ScriptError and
  // ends OpenNativeLibraries early.
  if (!detail::ProtectedCall(L, 1, 1, ErrorAction::Report)) return false;
  // An opener that returns nothing yields nil here, and storing nil would leave the module looking
  // unloaded to require, so true is stored instead.
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_setfield(L, -2, lib.name);
  return true;
}

void Preload(lua_State* L, const Library& lib) {
  detail::TopGuard guard(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, lib.open);
  lua_setfield(L, -2, lib.name);
}

// The Lua half of LuaSocket, served by name from the folder the build found
// it in; nothing else there (nor anywhere on package.path) is reachable.
struct LibraryModule {
  std::string_view name;
  // Relative to LBIND_LUA_SOCKET_DIR.
  std::string_view file;
};

constexpr LibraryModule kSocketModules[] = {
    {"socket", "socket.lua"},           {"ltn12", "ltn12.lua"},           {"mime", "mime.lua"},
    {"socket.http", "socket/http.lua"}, {"socket.url", "socket/url.lua"}, {"socket.tp", "socket/tp.lua"},
    {"socket.ftp", "socket/ftp.lua"},   {"socket.smtp", "socket/smtp.lua"},
    {"socket.headers", "socket/headers.lua"},
};

// Follows the searcher protocol of package.loaders: a function is the loader, a string is added to
// require's "not found" message, and no result means the name is not ours. For example
// "socket.url" loads socket/url.lua.
int SocketModuleSearcher(lua_State* L) {
  return detail::Protect(L, [&] {
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const std::string_view name(text ? text : "", length);
    for (const LibraryModule& module : kSocketModules) {
      if (module.name != name) continue;
      const std::string path = (std::filesystem::path(LBIND_LUA_SOCKET_DIR) / module.file).string();
      std::error_code error;
      std::optional<std::string> code = kiln::FileSystem::ReadAll(path, error);
      if (!code) {
        lua_pushfstring(L, "\n\tno file '%s'", path.c_str());
        return 1;
      }
      // The leading @ marks the chunk name as a file name, so Lua's messages and tracebacks show
      // the path.
      const std::string chunk = std::string("@").append(path);
      // A file that exists but does not compile ends the require with an error instead of passing
      // the name on to later searchers.
      if (luaL_loadbuffer(L, code->data(), code->size(), chunk.c_str()) != 0)
        throw std::runtime_error(std::string("error loading module '").append(name).append("': ").append(
            lua_tostring(L, -1)));
      // The compiled chunk on top of the stack is the loader that require will run.
      return 1;
    }
    return 0;
  });
}

// After the host's script reader: a product script of the same name wins,
// as it did over Lua's own path searcher.
void AddSocketModuleSearcher(lua_State* L) {
  detail::TopGuard guard(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  lua_pushcfunction(L, &SocketModuleSearcher);
  // Appends after the last entry: with four loaders present this fills slot 5 and is asked last.
  lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
}

}  // namespace

NativeLibraries OpenNativeLibraries(State& state) {
  lua_State* L = state.lua();
  if (!L) throw std::logic_error("lbind: the state is closed");
  NativeLibraries out;
  for (const Library& lib : kLibraries) {
    // Null openers stop here, so Preload and OpenLoaded can push lib.open unchecked.
    if (!lib.open) {
      out.missing.emplace_back(lib.name);
      continue;
    }
    bool ok = true;
    if (lib.where == Library::Where::Preload || lib.where == Library::Where::Both) Preload(L, lib);
    if (lib.where == Library::Where::Loaded || lib.where == Library::Where::Both) ok = OpenLoaded(L, lib);
    // A Preload library counts as opened although its opener has not run yet.
    if (ok) out.opened.emplace_back(lib.name);
    else out.missing.emplace_back(lib.name);
  }
  AddSocketModuleSearcher(L);
  return out;
}

NativeLibraries AvailableNativeLibraries() {
  NativeLibraries out;
  for (const Library& lib : kLibraries) (lib.open ? out.opened : out.missing).emplace_back(lib.name);
  return out;
}

}  // namespace lbind
