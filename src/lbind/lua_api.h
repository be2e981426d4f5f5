#pragma once
// The Lua C API of LuaJIT 2.1, for glue files. Logic files never include it.

#include <lua.hpp>
