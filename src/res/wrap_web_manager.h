#pragma once
// Script API of the pictures from files (class "WebManager").

namespace lbind {
class State;
}

namespace vorn {

void RegisterWebManager(lbind::State& state);

}  // namespace vorn
