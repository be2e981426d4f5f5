#pragma once
// Script API of the notification component (class "VornNotification") and
// of DontDestroyOnLoad.

namespace lbind {
class State;
}

namespace vorn {

void RegisterVornNotification(lbind::State& state);

}  // namespace vorn
