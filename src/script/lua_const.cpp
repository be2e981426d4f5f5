/*
 * Builds the Lua folder paths afresh on each call.
 */
#include "script/lua_const.h"

#include <fmt/format.h>

#include "core/vorn_def.h"

namespace vorn {

std::string LuaConst::luaResDir() { return fmt::format("{}/{}/Lua", VornDef::DataPath(), osDir); }

// Data path "/d" gives "/d/Android/Lua/mobdebug/".
std::string LuaConst::zbsDir() { return luaResDir() + "/mobdebug/"; }

}  // namespace vorn
