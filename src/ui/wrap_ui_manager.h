#pragma once
// Script API of the screen manager: the static class `UIManager`.

namespace lbind {
class State;
}

namespace vorn {

void RegisterUIManager(lbind::State& state);

}  // namespace vorn
