#pragma once
// The Lua host's fixed settings. The folders follow the current engine's
// data path (fixed for its life), so each engine in a process gets its own.

#include <string>

namespace vorn {

struct LuaConst {
  static constexpr const char* osDir = "Android";
  static constexpr bool openLuaSocket = true;
  static constexpr bool openLuaDebugger = false;
  // "{data path}/Android/Lua": the hot-update Lua folder.
  static std::string luaResDir();
  // The remote debugger's scripts, under luaResDir.
  static std::string zbsDir();
};

}  // namespace vorn
