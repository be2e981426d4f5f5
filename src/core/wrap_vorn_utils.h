#pragma once
// Script API of the common utilities (class "VornUtils").

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornUtils(lbind::State& state);

}  // namespace vorn
