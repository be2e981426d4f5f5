#pragma once
// The whole script API: the registrars of core and script, then those that
// the layers above added to the service registry.

namespace lbind {
class State;
}

namespace vorn {

void RegisterScriptApi(lbind::State& state);

}  // namespace vorn
