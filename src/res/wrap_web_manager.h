#pragma once
// Script API of the pictures from files: the class "WebManager" and the
// head icons of "VornUtils" (SetHeadIcon, SetHeadTexture).

namespace lbind {
class State;
}

namespace vorn {

void RegisterWebManager(lbind::State& state);

}  // namespace vorn
