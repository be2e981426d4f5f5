#pragma once
// Script API of the application object and the build definitions.

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornApp(lbind::State& state);
void RegisterVornDef(lbind::State& state);

}  // namespace vorn
