#pragma once
// Script API of the build and path definitions (class "VornDef").

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornDef(lbind::State& state);

}  // namespace vorn
