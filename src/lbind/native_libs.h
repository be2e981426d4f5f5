#pragma once
// The native Lua libraries linked into the program: "cjson" and
// "cjson.safe" go into the loaded-modules table, "socket.core" and
// "mime.core" into package.preload, and "lpeg" into both loaded and preload.
// "pb", "protobuf_c", "sproto" and "lsqlite3" are opened only when the
// build found them (see lbind/CMakeLists.txt); otherwise they are listed as
// missing and `require` of them fails as for any unknown module.
// The Lua half of LuaSocket ("socket", "ltn12", "mime", "socket.http",
// "socket.url", "socket.tp", "socket.ftp", "socket.smtp", "socket.headers")
// is served to `require` by those names alone, from the folder the build
// found it in, after the state's script reader.

#include <string>
#include <vector>

namespace lbind {

class State;

struct NativeLibraries {
  std::vector<std::string> opened;
  std::vector<std::string> missing;
};

NativeLibraries OpenNativeLibraries(State& state);
// What this build can open, without opening anything.
NativeLibraries AvailableNativeLibraries();

}  // namespace lbind
