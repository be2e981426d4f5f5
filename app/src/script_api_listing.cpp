/*
 * Builds a short-lived engine with the start-up wiring and Lua host objects, opens the Lua state
 * and renders what is registered there as Markdown below a fixed introduction.
 */
#include "script_api_listing.h"

#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>

#include "host_options.h"
#include "kiln/engine.h"
#include "lbind/api_listing.h"
#include "lbind/state.h"
#include "script/lua_manager.h"
#include "script/script_wiring.h"
#include "startup_wiring.h"

namespace vorn_host {

std::string ScriptApiListing() {
  // Uses the default platform of HostOptions, the one a plain run gets.
  kiln::Engine engine(kiln::EngineOptions{HostOptions{}.platform});
  engine.debug().set_console(stderr);  // stdout carries the listing only
  WireStartupServices(engine);
  vorn::AddLuaHostObjects(engine);
  vorn::LuaManager* host = vorn::LuaManager::Instance();
  if (!host) throw std::logic_error("vorn api: the Lua host object was not built");
  // The state has to be open before the listing dereferences it below.
  host->OpenState();
  std::string listing = fmt::format(
      "# Script API\n\n"
      "What `vorn run` registers into Lua, as `vorn api` prints it. Types are Lua's: `integer` is a "
      "number without a fraction, `nil-or-T` also takes (or gives) nil, `= v` is the value of an argument "
      "left out; other names are the classes below. A method's object is not listed among its arguments; "
      "`T(...)` calls `T.New(...)`. Functions shown as `(...)` read their own arguments.\n\n"
      "Regenerate after a change of the script API: `{}`.\n\n",
      kScriptApiRegenerate);
  // Appended after formatting, so braces in the listing are never read as format fields.
  listing += lbind::ApiListing(*host->GetLuaState());
  return listing;
}

}  // namespace vorn_host
