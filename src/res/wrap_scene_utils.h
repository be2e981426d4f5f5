/*
 * Declares the registrar that adds scene loading and physics queries to Lua.
 */
#pragma once

namespace lbind {
class State;
}

namespace vorn {

void RegisterSceneUtils(lbind::State& state);

}  // namespace vorn
