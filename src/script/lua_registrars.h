#pragma once
// The whole script API: every subsystem's registrar, in one list.

namespace lbind {
class State;
}

namespace vorn {

void RegisterScriptApi(lbind::State& state);

}  // namespace vorn
