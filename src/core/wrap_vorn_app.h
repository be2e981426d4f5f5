#pragma once
// Script API of the application object (class "VornApp").

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornApp(lbind::State& state);

}  // namespace vorn
