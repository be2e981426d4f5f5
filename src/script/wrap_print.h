#pragma once
// Lua's print writes to the engine log (the scripts' own way to log), one
// line per call, values joined by tabs as Lua's print does.

namespace lbind {
class State;
}

namespace vorn {

void InstallLuaPrint(lbind::State& state);

}  // namespace vorn
