#pragma once
// Script API of the stream-preferences store: the class "StreamPrefs" with
// every operation as a static function, the property `Enabled` and the
// read-only `DefaultPath`. `CheckOutVersionPrefs(key)` returns the found
// flag, res, md5 and size. Reading a key as another type than it holds is a
// Lua error. Call once for every new state.

namespace lbind {
class State;
}

namespace vorn {

void RegisterStreamPrefsApi(lbind::State& state);

}  // namespace vorn
