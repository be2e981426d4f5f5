#pragma once
// Script API of the software keyboard model: the class `KeyboardWrapper`.

namespace lbind {
class State;
}

namespace vorn {

void RegisterKeyboardWrapper(lbind::State& state);

}  // namespace vorn
