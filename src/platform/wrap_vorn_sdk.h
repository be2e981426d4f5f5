#pragma once
// Script API of the platform bridge: the class `VornSDK` and the callback
// type `VornSDK_SdkCallback`.

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornSDK(lbind::State& state);

}  // namespace vorn
